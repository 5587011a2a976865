// The Style Inspector under the Styles pane's list: the styles at the cursor
// and the direct formatting laid over them, each with a button to clear it.
import type { Editor } from '@tiptap/core';
import { useEditorSelector } from '../../app/controls/useEditorSelector';
import { useTranslate } from '../../app/i18n/react';
import { marksToRun } from '../convert/toModel';
import { cursorPoint } from '../editor/operations';
import { describeFormatting } from '../styles/describeFormatting';
import type { ParagraphProps } from '../model/types';
import { clearFormattingCommand } from '../styles/directFormatting';
import {
  cursorMarks,
  fontAtCursor,
  paragraphStyleOf,
  styleById,
  type StyleSheet,
} from '../styles/resolve';
import { styleDisplayName } from '../styles/styleLists';
import type { SyncController } from '../sync/controller';

export function StyleInspector({
  editor,
  controller,
  sheet,
}: {
  editor: Editor;
  controller: SyncController;
  sheet: StyleSheet | null;
}) {
  const t = useTranslate();
  const info = useEditorSelector(editor, (e) => {
    const { state } = e;
    const parent = state.selection.$from.parent;
    const { props, style } = marksToRun(cursorMarks(state));
    const paragraph = styleById(sheet, paragraphStyleOf(sheet, parent));
    const character = styleById(sheet, style ?? 'DefaultParagraphFont');
    return {
      paragraph: paragraph ? styleDisplayName(paragraph, t) : '',
      paragraphDirect: describeFormatting(
        undefined,
        {
          alignment: parent.attrs.align as ParagraphProps['alignment'],
          indent: parent.attrs.indent as ParagraphProps['indent'],
          spacing: parent.attrs.spacing as ParagraphProps['spacing'],
        },
        t,
      ).join(', '),
      character: character
        ? styleDisplayName(character, t)
        : t('write.styleName.defaultParagraphFont'),
      characterDirect: describeFormatting(props, undefined, t).join(', '),
      resolved: fontAtCursor(sheet, state),
    };
  });
  if (!info) return null;
  const none = t('write.styles.inspectorNone');
  const clearParagraph = () => {
    const at = cursorPoint(editor.state);
    if (at)
      void controller.run({
        type: 'clearFormatting',
        block: at.block,
        from: 0,
        to: 0,
        paragraph: true,
        keepStyle: true,
      });
  };
  const clearCharacter = () => {
    const command = clearFormattingCommand(editor.state, false);
    if (command) void controller.run(command);
  };
  return (
    <section
      className="fny-inspector"
      aria-label={t('write.styles.inspector')}
      data-testid="style-inspector"
    >
      <h3 className="fny-style-heading">{t('write.styles.paragraphFormatting')}</h3>
      <div data-testid="inspector-paragraph-style">{info.paragraph}</div>
      <div className="fny-inspector-direct" data-testid="inspector-paragraph-direct">
        {info.paragraphDirect || none}
      </div>
      <button type="button" className="fny-button" onClick={clearParagraph}>
        {t('write.styles.clearParagraphFormatting')}
      </button>
      <h3 className="fny-style-heading">{t('write.styles.textFormatting')}</h3>
      <div data-testid="inspector-character-style">{info.character}</div>
      <div className="fny-inspector-direct" data-testid="inspector-character-direct">
        {info.characterDirect || none}
      </div>
      <div data-testid="inspector-resolved-font">
        {t('write.styles.inEffect', { font: info.resolved.font, size: info.resolved.size / 100 })}
      </div>
      <button type="button" className="fny-button" onClick={clearCharacter}>
        {t('write.styles.clearCharacterFormatting')}
      </button>
    </section>
  );
}
