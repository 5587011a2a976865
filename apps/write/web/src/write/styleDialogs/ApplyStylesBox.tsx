// Apply Styles: type a style's name to apply it, or a new name to make a
// style of the formatting at the cursor.
import { useState, useSyncExternalStore } from 'react';
import type { Editor } from '@tiptap/core';
import { Dialog, FieldRow } from '../../app/controls/dialog';
import { useTranslate } from '../../app/i18n/react';
import type { UiStore } from '../features/uiState';
import { paragraphStyleOf, styleById, type StyleSheet } from '../styles/resolve';
import { styleDisplayName } from '../styles/styleLists';
import type { SyncController } from '../sync/controller';
import { applyStyle } from './applyStyle';
import { cursorParagraph } from './cursorFormatting';
import { createFromSelectionCommand } from './styleForm';
import type { Translate } from '../../app/i18n/translator';

/** The visible style a typed text names: by name, display name or id, ignoring case. */
export function namedStyle(sheet: StyleSheet | null, text: string, t: Translate) {
  const wanted = text.trim().toLowerCase();
  if (!sheet || !wanted) return null;
  return (
    sheet.styles.find(
      (s) =>
        s.hidden !== true &&
        [s.name, s.id, styleDisplayName(s, t)].some((n) => n?.toLowerCase() === wanted),
    ) ?? null
  );
}

function initialName(editor: Editor, sheet: StyleSheet | null, t: Translate): string {
  const $from = editor.state.selection.$from;
  const mark = $from.marks().find((m) => m.type.name === 'charStyle');
  const style =
    styleById(sheet, typeof mark?.attrs.id === 'string' ? mark.attrs.id : null) ??
    styleById(sheet, paragraphStyleOf(sheet, $from.parent));
  return style ? styleDisplayName(style, t) : '';
}

function ApplyStylesForm({
  editor,
  controller,
  ui,
  sheet,
  onClose,
}: {
  editor: Editor;
  controller: SyncController;
  ui: UiStore;
  sheet: StyleSheet | null;
  onClose: () => void;
}) {
  const t = useTranslate();
  const [text, setText] = useState(() => initialName(editor, sheet, t));
  const style = namedStyle(sheet, text, t);
  return (
    <form
      className="fny-dialog-form"
      onSubmit={(e) => {
        e.preventDefault();
        const command = style
          ? null
          : createFromSelectionCommand(sheet, text, cursorParagraph(editor.state, sheet));
        onClose();
        if (style) applyStyle({ editor, controller, ui, sheet }, style.id);
        else if (command) void controller.run(command);
      }}
    >
      <FieldRow label={t('write.styles.styleName')}>
        <input
          type="text"
          autoComplete="off"
          list="apply-styles-names"
          autoFocus
          onFocus={(e) => e.currentTarget.select()}
          value={text}
          onChange={(e) => setText(e.target.value)}
        />
      </FieldRow>
      <datalist id="apply-styles-names">
        {(sheet?.styles ?? [])
          .filter((s) => s.hidden !== true)
          .map((s) => (
            <option key={s.id} value={styleDisplayName(s, t)} />
          ))}
      </datalist>
      <div className="fny-dialog-buttons fny-apply-buttons">
        <button type="submit" className="fny-button fny-button-primary">
          {t(style ? 'write.styles.reapply' : 'write.styles.newStyle')}
        </button>
        <button
          type="button"
          className="fny-button"
          disabled={!style}
          onClick={() =>
            style && ui.set({ applyStyles: false, styleDialog: { mode: 'modify', id: style.id } })
          }
        >
          {t('write.styles.modifyDots')}
        </button>
        <button
          type="button"
          className="fny-button"
          title="Mod+Alt+Shift+S"
          onClick={() => ui.set({ applyStyles: false, stylesPane: true })}
        >
          {t('write.styles.pane')}
        </button>
      </div>
    </form>
  );
}

export function ApplyStylesBox({
  editor,
  controller,
  ui,
  sheet,
}: {
  editor: Editor;
  controller: SyncController;
  ui: UiStore;
  sheet: StyleSheet | null;
}) {
  const t = useTranslate();
  const open = useSyncExternalStore(ui.subscribe, () => ui.getState().applyStyles);
  const close = () => {
    ui.set({ applyStyles: false });
    setTimeout(() => editor.view.focus(), 0);
  };
  return (
    <Dialog
      open={open}
      title={t('write.styles.applyStyles')}
      onClose={close}
      width="18rem"
      testId="apply-styles"
    >
      <ApplyStylesForm
        editor={editor}
        controller={controller}
        ui={ui}
        sheet={sheet}
        onClose={close}
      />
    </Dialog>
  );
}
