// The View tab: print layout or draft, the zoom, what the window shows,
// spell checking, the interface language and the shortcut list. Everything
// here is the window's own state; nothing reaches the document.
import type { Editor } from '@tiptap/core';
import { RibbonButton } from '../../app/controls/buttons';
import { CheckRow } from '../../app/controls/dialog';
import { triggerShortcut } from '../../app/controls/keys';
import { LanguageSelect } from '../../app/i18n/react';
import type { Translate } from '../../app/i18n/translator';
import type { UiStore, WriteUiState } from '../features/uiState';
import { setZoom } from '../touch/compactZoom';
import type { RibbonTab } from '../features/ribbonLayout';
import './view.css';

export const ZOOM_CHOICES = [0.5, 0.75, 1, 1.25, 1.5, 2];

/** The zoom select's entries: the fixed choices plus the current zoom when it is none of them. */
export function zoomChoices(zoom: number): number[] {
  return ZOOM_CHOICES.includes(zoom) ? ZOOM_CHOICES : [...ZOOM_CHOICES, zoom].sort((a, b) => a - b);
}

export function zoomLabel(zoom: number): string {
  return `${Math.round(zoom * 100)} %`;
}

/** Layout is measured at the zoom the page shows, once the new zoom has been drawn. */
const RELAYOUT_MS = 60;

function zoomTo(editor: Editor, zoom: number) {
  setZoom(zoom);
  setTimeout(() => editor.view.dom.dispatchEvent(new Event('fennory-relayout')), RELAYOUT_MS);
}

type ShowFlag = 'ruler' | 'navigation' | 'hiddenText' | 'gridlines';

const SHOW: [ShowFlag, string][] = [
  ['ruler', 'write.ruler'],
  ['navigation', 'write.navigationPane'],
  ['hiddenText', 'write.hiddenText'],
  ['gridlines', 'write.w5.gridlines'],
];

export function viewTab(t: Translate, editor: Editor, ui: UiStore, zoom: number): RibbonTab {
  const state: WriteUiState = ui.getState();
  const view = (next: WriteUiState['view']) => () => ui.set({ view: next });
  return {
    id: 'view',
    label: t('tab.view'),
    groups: [
      {
        label: t('write.views'),
        items: [
          <RibbonButton
            key="print"
            size="large"
            icon="pageSize"
            label={t('write.printLayout')}
            pressed={state.view === 'print'}
            onClick={view('print')}
          />,
          <RibbonButton
            key="draft"
            size="large"
            icon="alignLeft"
            label={t('write.draft')}
            pressed={state.view === 'draft'}
            onClick={view('draft')}
          />,
        ],
      },
      {
        label: t('group.zoom'),
        items: [
          <div key="zoom" className="fny-stack">
            <select
              className="fny-view-select"
              aria-label={t('group.zoom')}
              data-testid="zoom-select"
              value={String(zoom)}
              onChange={(e) => zoomTo(editor, Number(e.target.value))}
            >
              {zoomChoices(zoom).map((z) => (
                <option key={z} value={String(z)}>
                  {zoomLabel(z)}
                </option>
              ))}
            </select>
            <RibbonButton
              label={zoomLabel(1)}
              showLabel
              tooltip={t('cmd.zoomTo100')}
              onClick={() => zoomTo(editor, 1)}
            />
          </div>,
        ],
      },
      {
        label: t('write.show'),
        items: [
          <div key="show" className="fny-view-show">
            {SHOW.map(([flag, key]) => (
              <CheckRow
                key={flag}
                label={t(key)}
                checked={state[flag]}
                onChange={() => ui.set({ [flag]: !ui.getState()[flag] })}
              />
            ))}
          </div>,
        ],
      },
      {
        label: t('write.proofing'),
        items: [
          <RibbonButton
            key="spelling"
            size="large"
            icon="check"
            label={t('write.spelling')}
            tooltip={t('write.spellingTip')}
            pressed={state.spellcheck}
            onClick={() => ui.set({ spellcheck: !ui.getState().spellcheck })}
          />,
        ],
      },
      {
        label: t('language.label'),
        items: [
          <LanguageSelect key="language" className="fny-view-select" label={t('language.label')} />,
        ],
      },
      {
        label: t('group.help'),
        items: [
          <RibbonButton
            key="shortcuts"
            size="large"
            icon="help"
            label={t('shortcuts.title')}
            shortcut="Mod+/"
            onClick={() => void triggerShortcut('Mod+/')}
          />,
        ],
      },
    ],
  };
}
