// The Styles pane: the document's styles for a filter, each row applying its
// style on a click and offering the style menu on its "▾" button.
import { useState, useSyncExternalStore } from 'react';
import { useEditorSelector } from '../../app/controls/useEditorSelector';
import type { Editor } from '@tiptap/core';
import { CheckRow } from '../../app/controls/dialog';
import { ContextMenu, type Point } from '../../app/controls/contextMenu';
import { useTranslate } from '../../app/i18n/react';
import type { WriteFeatures } from '../features/features';
import { clearFormattingCommand } from '../styles/directFormatting';
import { paragraphStyleOf, styleById, type Style } from '../styles/resolve';
import { previewStyle } from '../styles/styleCss';
import { paneStyles, styleDisplayName, styleUsage } from '../styles/styleLists';
import { applyStyle } from './applyStyle';
import { styleMenu } from './styleMenu';
import { PaneFrame, useDocumentValue } from '../../app/controls/PaneFrame';
import { StyleInspector } from './StyleInspector';
import './stylesPane.css';

/** How long the document must rest before the usage is counted again. */
const USAGE_DELAY_MS = 150;
const FILTERS = ['recommended', 'inUse', 'all'];

/** With linked styles disabled a linked style is a paragraph style here. */
function kindMarker(style: Style, linkedDisabled: boolean): string {
  if (style.kind === 'character') return 'a';
  return style.kind === 'linked' && !linkedDisabled ? '¶a' : '¶';
}

export function StylesPane({ editor, features }: { editor: Editor; features: WriteFeatures }) {
  const t = useTranslate();
  const { ui } = features;
  const filter = useSyncExternalStore(ui.subscribe, () => ui.getState().styleFilter);
  const showPreview = useSyncExternalStore(ui.subscribe, () => ui.getState().stylePreview);
  const linkedDisabled = useSyncExternalStore(ui.subscribe, () => ui.getState().linkedDisabled);
  const inspector = useSyncExternalStore(ui.subscribe, () => ui.getState().styleInspector);
  const reveal = useSyncExternalStore(ui.subscribe, () => ui.getState().revealFormatting);
  const [menu, setMenu] = useState<{ at: Point; style: Style } | null>(null);
  // Drawn again whenever the core sends a changed style sheet.
  const sheet = useSyncExternalStore(
    (listener) => features.controller.subscribe(listener),
    () => features.styleSheet,
  );
  const usage = useDocumentValue(
    editor,
    (e) => styleUsage(features.styleSheet, e.state.doc),
    USAGE_DELAY_MS,
  );
  // The cursor's styles, so the rows of the styles in use there show chosen.
  const at = useEditorSelector(editor, (e) => {
    const $from = e.state.selection.$from;
    const mark = $from.marks().find((m) => m.type.name === 'charStyle');
    return {
      paragraph: paragraphStyleOf(features.styleSheet, $from.parent),
      charStyle: typeof mark?.attrs.id === 'string' ? mark.attrs.id : null,
    };
  });
  const paragraph = at?.paragraph ?? 'Normal';
  const charStyle = at?.charStyle ?? null;
  const styles = paneStyles(sheet, usage, filter, (s) => styleDisplayName(s, t));
  const target = { editor, controller: features.controller, ui, sheet };
  const chosen = (s: Style) =>
    s.id === paragraph ||
    s.id === charStyle ||
    (!!charStyle && styleById(sheet, charStyle)?.link === s.id);
  return (
    <PaneFrame
      title={t('write.styles.pane')}
      side="right"
      width="16rem"
      testId="styles-pane"
      onClose={() => ui.set({ stylesPane: false })}
    >
      <ul className="fny-styles-list" role="listbox" aria-label={t('write.styles.list')}>
        {styles.map((style) => (
          <li
            key={style.id}
            role="option"
            aria-selected={chosen(style)}
            className="fny-styles-row"
            data-style={style.id}
            onMouseDown={(e) => e.preventDefault()}
            onClick={() => applyStyle(target, style.id)}
            onContextMenu={(e) => {
              e.preventDefault();
              setMenu({ at: { x: e.clientX, y: e.clientY }, style });
            }}
          >
            <span
              className="fny-styles-name"
              style={
                showPreview
                  ? // The row shows the style's letters, never its paragraph layout.
                    { ...previewStyle(sheet, style.id), fontSize: '14px', textAlign: 'left' }
                  : undefined
              }
            >
              {styleDisplayName(style, t)}
            </span>
            <span className="fny-styles-kind" aria-hidden="true">
              {kindMarker(style, linkedDisabled)}
            </span>
            <button
              type="button"
              className="fny-styles-more"
              aria-label={t('write.styles.styleMenu', { name: styleDisplayName(style, t) })}
              onClick={(e) => {
                e.stopPropagation();
                const r = e.currentTarget.getBoundingClientRect();
                setMenu({ at: { x: r.left, y: r.bottom }, style });
              }}
            >
              ▾
            </button>
          </li>
        ))}
      </ul>
      <label className="fny-styles-filter">
        <span>{t('write.styles.show')}</span>
        <select
          aria-label={t('write.styles.show')}
          value={filter}
          onChange={(e) => ui.set({ styleFilter: e.target.value })}
        >
          {FILTERS.map((f) => (
            <option key={f} value={f}>
              {t('write.styles.filter.' + f)}
            </option>
          ))}
        </select>
      </label>
      <CheckRow
        label={t('write.styles.showPreview')}
        checked={showPreview}
        onChange={(stylePreview) => ui.set({ stylePreview })}
      />
      <CheckRow
        label={t('write.styles.disableLinked')}
        checked={linkedDisabled}
        onChange={(value) => ui.set({ linkedDisabled: value })}
      />
      <div className="fny-styles-buttons">
        <button
          type="button"
          className="fny-button"
          onClick={() => ui.set({ styleDialog: { mode: 'new', basedOn: paragraph } })}
        >
          {t('write.styles.newStyle')}
        </button>
        <button
          type="button"
          className="fny-button"
          onClick={() => {
            const command = clearFormattingCommand(editor.state, true);
            if (command) void features.controller.run(command);
          }}
        >
          {t('write.styles.clearAll')}
        </button>
        <button type="button" className="fny-button" onClick={() => ui.openDialog('manageStyles')}>
          {t('write.manage.button')}
        </button>
        <button
          type="button"
          className="fny-button"
          aria-pressed={inspector}
          onClick={() => ui.set({ styleInspector: !inspector })}
        >
          {t('write.styles.inspector')}
        </button>
        <button
          type="button"
          className="fny-button"
          aria-pressed={reveal}
          onClick={() => ui.set({ revealFormatting: !reveal })}
        >
          {t('write.reveal.button')}
        </button>
      </div>
      {inspector && (
        <StyleInspector editor={editor} controller={features.controller} sheet={sheet} />
      )}
      <ContextMenu
        at={menu?.at ?? null}
        label={menu ? styleDisplayName(menu.style, t) : ''}
        items={menu ? styleMenu({ ...target, t }, menu.style, 'pane') : []}
        onClose={() => setMenu(null)}
      />
    </PaneFrame>
  );
}
