// Apply Styles: type a style's name to apply it, or a new name to make a
// style of the formatting at the cursor.
import { useEffect, useLayoutEffect, useRef, useState } from 'react';
import type { Editor } from '@tiptap/core';
import { DialogButton, TextRow } from '../../app/controls/form';
import { useEditorSelector } from '../../app/controls/useEditorSelector';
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

/** The name the box shows for the caret: its character style, else its paragraph style. */
export function caretStyleName(editor: Editor, sheet: StyleSheet | null, t: Translate): string {
  const $from = editor.state.selection.$from;
  const mark = $from.marks().find((m) => m.type.name === 'charStyle');
  const style =
    styleById(sheet, typeof mark?.attrs.id === 'string' ? mark.attrs.id : null) ??
    styleById(sheet, paragraphStyleOf(sheet, $from.parent));
  return style ? styleDisplayName(style, t) : '';
}

/**
 * A floating box that does not hold the page: the user may go on typing and
 * moving the caret, and until a name is typed into it the field follows the
 * caret's style. Ctrl+Shift+S opens it or, when open, takes the focus back.
 */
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
  const [open, setOpen] = useState(false);
  // What the user typed; null while the field follows the caret.
  const [typed, setTyped] = useState<string | null>(null);
  const field = useRef<HTMLInputElement>(null);
  // Grows with every request, so a second Ctrl+Shift+S focuses the open box again.
  const [focusRequest, setFocusRequest] = useState(0);
  const caretName = useEditorSelector(editor, (e) => caretStyleName(e, sheet, t)) ?? '';
  const text = typed ?? caretName;
  const style = namedStyle(sheet, text, t);

  // A request to focus the box is taken once and cleared.
  useEffect(() => {
    const take = () => {
      if (!ui.getState().applyStyles) return;
      ui.set({ applyStyles: false });
      setTyped(null);
      setOpen(true);
      setFocusRequest((n) => n + 1);
    };
    take();
    return ui.subscribe(take);
  }, [ui]);
  useLayoutEffect(() => {
    if (!open || focusRequest === 0) return;
    field.current?.focus();
    field.current?.select();
  }, [open, focusRequest]);
  // Back in the document, the typed name is dropped and the caret's shown again.
  useEffect(() => {
    if (!open) return;
    const follow = () => setTyped(null);
    editor.on('focus', follow);
    return () => void editor.off('focus', follow);
  }, [editor, open]);

  if (!open) return null;
  const close = (focusEditor: boolean) => {
    setOpen(false);
    setTyped(null);
    if (focusEditor) setTimeout(() => editor.view.focus(), 0);
  };
  const apply = () => {
    const command = style
      ? null
      : createFromSelectionCommand(sheet, text, cursorParagraph(editor.state, sheet));
    close(true);
    if (style) applyStyle({ editor, controller, ui, sheet }, style.id);
    else if (command) void controller.run(command);
  };
  return (
    <div
      className="fny-apply-styles"
      role="dialog"
      aria-modal="false"
      aria-label={t('write.styles.applyStyles')}
      data-testid="apply-styles"
      onKeyDown={(e) => {
        if (e.key !== 'Escape') return;
        e.preventDefault();
        e.stopPropagation();
        close(true);
      }}
    >
      <h2 className="fny-apply-styles-title">{t('write.styles.applyStyles')}</h2>
      <form
        className="fny-dialog-form"
        onSubmit={(e) => {
          e.preventDefault();
          apply();
        }}
      >
        <TextRow
          ref={field}
          label={t('write.styles.styleName')}
          list="apply-styles-names"
          value={text}
          onChange={setTyped}
        />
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
          <DialogButton
            disabled={!style}
            onClick={() => {
              if (!style) return;
              close(false);
              ui.set({ styleDialog: { mode: 'modify', id: style.id } });
            }}
          >
            {t('write.styles.modifyDots')}
          </DialogButton>
          <DialogButton
            title="Mod+Alt+Shift+S"
            onClick={() => {
              close(false);
              ui.set({ stylesPane: true });
            }}
          >
            {t('write.styles.pane')}
          </DialogButton>
        </div>
      </form>
    </div>
  );
}
