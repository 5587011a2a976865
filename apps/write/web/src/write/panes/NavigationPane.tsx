// The Navigation pane at the left of the page: the document's headings.
import type { Editor } from '@tiptap/core';
import { TextSelection } from '@tiptap/pm/state';
import { useTranslate } from '../../app/i18n/react';
import type { WriteFeatures } from '../features/features';
import { headingsOf } from './outline';
import { relabels } from '../editor/listLabels';
import { centre } from '../editor/scrollInFrame';
import { PaneFrame, useDocumentValue } from '../../app/controls/PaneFrame';

/** How long the document must rest before the headings are listed again. */
const HEADINGS_DELAY_MS = 200;

export function NavigationPane({ editor, features }: { editor: Editor; features: WriteFeatures }) {
  const t = useTranslate();
  const headings = useDocumentValue(
    editor,
    (e) => headingsOf(e.state, features.styleSheet),
    HEADINGS_DELAY_MS,
    relabels,
  );
  const go = (id: number) => {
    // Found again by id: positions may have moved since the list was built.
    const heading = headingsOf(editor.state, features.styleSheet).find((h) => h.id === id);
    if (!heading) return;
    const { view } = editor;
    view.dispatch(
      view.state.tr
        .setSelection(TextSelection.create(view.state.doc, heading.pos + 1))
        .setMeta('addToHistory', false),
    );
    view.focus();
    centre(editor, heading.pos);
  };
  return (
    <PaneFrame
      title={t('write.navigation')}
      side="left"
      width="16rem"
      testId="navigation-pane"
      onClose={() => features.ui.set({ navigation: false })}
    >
      <div className="fny-pane-subtitle" id="fny-nav-headings">
        {t('write.navigation.headings')}
      </div>
      {headings.length === 0 ? (
        <p className="fny-pane-empty">{t('write.navigation.empty')}</p>
      ) : (
        <ul className="fny-pane-list" aria-labelledby="fny-nav-headings">
          {headings.map((h) => (
            <li key={h.id}>
              <button
                type="button"
                className={'fny-nav-heading' + (h.level === 1 ? ' fny-nav-top' : '')}
                style={{ paddingLeft: (h.level - 1) * 12 + 4 }}
                onClick={() => go(h.id)}
              >
                {h.text}
              </button>
            </li>
          ))}
        </ul>
      )}
    </PaneFrame>
  );
}
