// The Design tab: style sets and the document-wide paragraph spacing. The
// engine's built-in sets are asked for once per controller; the user's saved
// sets come from this device's storage at every render, so a set saved here
// shows at once.
import { useEffect, useState, useSyncExternalStore, type CSSProperties } from 'react';
import { DropdownButton, RibbonButton } from '../../app/controls/buttons';
import type { Translate } from '../../app/i18n/translator';
import { borderCss, colourCss } from '../schema/css';
import { paragraphStyleFormatting, type StyleSheet } from '../styles/resolve';
import { previewStyle } from '../styles/styleCss';
import {
  applyStyleSetCommand,
  builtInStyleSets,
  currentSpacingPreset,
  currentStyleSet,
  previewStyleSet,
  resetStyleSet,
  savedStyleSets,
  setCurrentAsDefault,
  SPACING_PRESETS,
  spacingPresetCommand,
  type StyleSet,
} from '../styles/styleSets';
import type { SyncController } from '../sync/controller';
import { MoreStyles } from '../styleDialogs/MoreStyles';
import type { TabContext } from './homeTab';
import type { RibbonTab } from '../features/ribbonLayout';
import { RibbonGallery, type GalleryItem } from '../../app/controls/RibbonGallery';
import './design.css';

/** How many sets the tab shows inline. */
const INLINE_SETS = 5;
const CUSTOM = 'custom:';

const builtIn = new WeakMap<SyncController, Promise<StyleSet[]>>();

/** The engine's built-in sets, asked for once per controller. */
export function useBuiltInSets(controller: SyncController): StyleSet[] {
  const [sets, setSets] = useState<StyleSet[]>([]);
  useEffect(() => {
    let live = true;
    let request = builtIn.get(controller);
    if (!request) builtIn.set(controller, (request = builtInStyleSets(controller)));
    void request.then((list) => live && setSets(list));
    return () => {
      live = false;
    };
  }, [controller]);
  return sets;
}

/** A sample line in a style as the sheet would have it, at a fixed pixel size. */
function sampleLine(sheet: StyleSheet, id: string, px: number, text: string) {
  const formatting = paragraphStyleFormatting(sheet, id);
  const style: CSSProperties = { ...previewStyle(sheet, id), fontSize: `${px}px` };
  const shading = colourCss(formatting.shading);
  if (shading) style.background = shading;
  const bottom = borderCss(formatting.borders?.bottom);
  if (bottom) style.borderBottom = '1px solid currentColor';
  return (
    <div className="fny-styleset-line" style={style}>
      {text}
    </div>
  );
}

function setCard(t: Translate, sheet: StyleSheet | null, set: StyleSet) {
  const look = previewStyleSet(sheet ?? { defaults: { run: {}, paragraph: {} }, styles: [] }, set);
  return (
    <div className="fny-styleset-card">
      {sampleLine(look, 'Title', 11, t('write.styleSet.sampleTitle'))}
      {sampleLine(look, 'Heading1', 8, t('write.styleSet.sampleHeading'))}
      {sampleLine(look, 'Normal', 5, t('write.styleSet.sampleBody'))}
    </div>
  );
}

function StyleSets({ ctx }: { ctx: TabContext }) {
  const { t, controller, sheet, ui } = ctx;
  const sets = useBuiltInSets(controller);
  // Saved sets are re-read whenever a dialog closes: the one saving a set among them.
  useSyncExternalStore(ui.subscribe, () => ui.getState().dialog);
  const saved = savedStyleSets();
  const entries: { id: string; label: string; set: StyleSet }[] = [
    ...sets.map((set) => ({ id: set.id, label: t('write.styleSet.' + set.id), set })),
    ...saved.map((set) => ({ id: CUSTOM + set.id, label: set.id, set })),
  ];
  const items: GalleryItem[] = entries.map((e) => ({
    id: e.id,
    label: e.label,
    preview: setCard(t, sheet, e.set),
  }));
  const selected = currentStyleSet(sheet, sets, saved);
  const apply = (id: string) => {
    const entry = entries.find((e) => e.id === id);
    if (entry) void controller.run(applyStyleSetCommand(entry.set));
  };
  return (
    <>
      {items.length > 0 && (
        <RibbonGallery
          label={t('write.design.styleSets')}
          icon="styles"
          items={items.slice(0, INLINE_SETS)}
          selected={selected}
          onSelect={apply}
        />
      )}
      <DropdownButton
        label={t('write.design.moreSets')}
        icon="styles"
        showLabel
        testId="more-style-sets"
        menu={(close) => (
          <MoreStyles
            label={t('write.design.styleSets')}
            className="fny-more-styles fny-more-sets"
            items={items}
            selected={selected}
            onClose={close}
            onSelect={apply}
            entries={[
              {
                id: 'reset',
                label: t('write.design.resetSet'),
                onSelect: () => void resetStyleSet(controller, sets),
              },
              {
                id: 'save',
                label: t('write.design.saveSet'),
                onSelect: () => ctx.openDialog('saveStyleSet'),
              },
            ]}
          />
        )}
      />
    </>
  );
}

export function designTab(ctx: TabContext): RibbonTab {
  const { t, controller, sheet } = ctx;
  const spacing = currentSpacingPreset(sheet);
  return {
    id: 'design',
    label: t('tab.design'),
    groups: [
      {
        label: t('write.design.documentFormatting'),
        items: [<StyleSets key="sets" ctx={ctx} />],
      },
      {
        label: t('write.design.formatting'),
        items: [
          <DropdownButton
            key="spacing"
            size="large"
            label={t('write.design.paragraphSpacing')}
            icon="lineSpacing"
            menu={SPACING_PRESETS.map((preset) => ({
              id: 'spacing-' + preset.id,
              label: t('write.design.spacing.' + preset.id),
              checked: spacing === preset.id,
              onSelect: () => void controller.run(spacingPresetCommand(preset.id)),
            }))}
          />,
          <RibbonButton
            key="default"
            size="large"
            label={t('write.design.setAsDefault')}
            tooltip={t('write.design.setAsDefaultTip')}
            icon="check"
            onClick={() => void setCurrentAsDefault(controller, t('write.design.defaultSaved'))}
          />,
        ],
      },
    ],
  };
}
