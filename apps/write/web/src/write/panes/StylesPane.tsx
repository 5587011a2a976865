// The Styles pane: the document's styles for a filter, each row applying its
// style on a click and offering the style menu on its "▾" button.
import { useState, useSyncExternalStore } from 'react';
import { useEditorSelector } from '../../app/controls/useEditorSelector';
import type { Editor } from '@tiptap/core';
import { CheckRow } from '../../app/controls/dialog';
import { ContextMenu, type Point } from '../../app/controls/contextMenu';
import type { MenuEntry } from '../../app/controls/buttons';
import { useTranslate } from '../../app/i18n/react';
import type { Translate } from '../../app/i18n/translator';
import type { WriteFeatures } from '../features/features';
import { cursorPoint } from '../editor/operations';
import { clearFormattingCommand } from '../styles/directFormatting';
import {
  defaultStyle,
  paragraphStyleOf,
  styleById,
  type Style,
  type StyleSheet,
} from '../styles/resolve';
import { previewStyle } from '../styles/styleCss';
import { paneStyles, styleDisplayName, styleUsage } from '../styles/styleLists';
import { applyStyle } from '../styleDialogs/applyStyle';
import { PaneFrame, useDocumentValue } from './Panes';
import { StyleInspector } from './StyleInspector';
import './stylesPane.css';

/** How long the document must rest before the usage is counted again. */
const USAGE_DELAY_MS = 150;
const FILTERS = ['recommended', 'inUse', 'all'];

function kindMarker(style: Style): string {
  return style.kind === 'character' ? 'a' : style.kind === 'linked' ? '¶a' : '¶';
}

/** The style menu of one style: what the pane and the gallery offer for it. */
export function styleMenu(
  editor: Editor,
  features: WriteFeatures,
  sheet: StyleSheet | null,
  style: Style,
  t: Translate,
): MenuEntry[] {
  const name = styleDisplayName(style, t);
  const setDialog = (styleDialog: Record<string, string>) => features.ui.set({ styleDialog });
  const run = features.controller;
  return [
    {
      id: 'update',
      label: t('write.styles.updateToMatch', { name }),
      disabled: cursorPoint(editor.state) === null,
      onSelect: () => {
        const at = cursorPoint(editor.state);
        if (at)
          void run.run({
            type: 'updateStyleFromSelection',
            id: style.id,
            block: at.block,
            offset: at.offset,
          });
      },
    },
    {
      id: 'modify',
      label: t('write.styles.modifyDots'),
      onSelect: () => setDialog({ mode: 'modify', id: style.id }),
    },
    {
      id: 'rename',
      label: t('write.styles.renameDots'),
      onSelect: () => setDialog({ mode: 'rename', id: style.id }),
    },
    {
      id: 'gallery',
      label: t(
        style.quickFormat === true
          ? 'write.styles.removeFromGallery'
          : 'write.styles.addToGalleryMenu',
      ),
      onSelect: () =>
        void run.run({
          type: 'updateStyle',
          id: style.id,
          patch: { quickFormat: style.quickFormat !== true },
        }),
    },
    { separator: true },
    {
      id: 'delete',
      label: t('write.styles.deleteDots', { name }),
      disabled: style.custom !== true || defaultStyle(sheet, style.kind)?.id === style.id,
      onSelect: () => setDialog({ mode: 'delete', id: style.id }),
    },
  ];
}

export function StylesPane({ editor, features }: { editor: Editor; features: WriteFeatures }) {
  const t = useTranslate();
  const { ui } = features;
  const filter = useSyncExternalStore(ui.subscribe, () => ui.getState().styleFilter);
  const showPreview = useSyncExternalStore(ui.subscribe, () => ui.getState().stylePreview);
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
            onClick={() => applyStyle(editor, style)}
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
              {kindMarker(style)}
            </span>
            <button
              type="button"
              className="fny-styles-more"
              aria-label={t('write.styles.menuFor', { name: styleDisplayName(style, t) })}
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
        items={menu ? styleMenu(editor, features, sheet, menu.style, t) : []}
        onClose={() => setMenu(null)}
      />
    </PaneFrame>
  );
}
