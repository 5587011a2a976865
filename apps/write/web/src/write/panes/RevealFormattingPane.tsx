// The Reveal Formatting pane: the font, paragraph and page formatting at the
// cursor (the page of the cursor's section), optionally with where each value comes from.
import { useSyncExternalStore } from 'react';
import type { Editor } from '@tiptap/core';
import { CheckRow } from '../../app/controls/dialog';
import { useEditorSelector } from '../../app/controls/useEditorSelector';
import { useTranslate } from '../../app/i18n/react';
import type { WriteFeatures } from '../features/features';
import { caretPage } from '../pages/sectionSetup';
import { PaneFrame } from '../../app/controls/PaneFrame';
import { fontItems, paragraphItems, sectionItems, type RevealItem } from './revealFormatting';
import './revealFormatting.css';

export function RevealFormattingPane({
  editor,
  features,
}: {
  editor: Editor;
  features: WriteFeatures;
}) {
  const t = useTranslate();
  const { ui, controller } = features;
  const showSource = useSyncExternalStore(ui.subscribe, () => ui.getState().revealSource);
  const sections = useEditorSelector(editor, (e) => ({
    font: fontItems(features.styleSheet, e.state, t),
    paragraph: paragraphItems(features.styleSheet, e.state, t),
    section: sectionItems(caretPage(e.state, controller.sections, controller.page) ?? null, t),
  }));
  const sourceText = (item: RevealItem) =>
    item.source.kind === 'style'
      ? item.source.name
      : t(item.source.kind === 'direct' ? 'write.reveal.direct' : 'write.reveal.defaults');
  return (
    <PaneFrame
      title={t('write.reveal.title')}
      side="right"
      width="16rem"
      testId="reveal-formatting"
      onClose={() => ui.set({ revealFormatting: false })}
    >
      {sections &&
        (['font', 'paragraph', 'section'] as const).map((key) => (
          <section key={key} data-testid={'reveal-' + key} className="fny-reveal-section">
            <h3 className="fny-style-heading">{t('write.reveal.' + key)}</h3>
            <dl>
              {sections[key].map((item) => (
                <div key={item.key} data-testid={'reveal-item-' + item.key}>
                  <dt>{item.label}</dt>
                  <dd>
                    {item.value}
                    {showSource && <span className="fny-reveal-source">{sourceText(item)}</span>}
                  </dd>
                </div>
              ))}
            </dl>
          </section>
        ))}
      <CheckRow
        label={t('write.reveal.distinguish')}
        checked={showSource}
        onChange={(revealSource) => ui.set({ revealSource })}
      />
    </PaneFrame>
  );
}
