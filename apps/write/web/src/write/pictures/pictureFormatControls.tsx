// The Picture Format tab's format controls: corrections, colour, styles,
// effects, border and the crop menu. Each reads the picture's format as it
// is when the tab renders and changes the picture selected at click time.
import { useState } from 'react';
import type { EditorView } from '@tiptap/pm/view';
import { ButtonStack, DropdownButton, MenuList, type MenuEntry } from '../../app/controls/buttons';
import { ColorButton } from '../../app/controls/colors';
import { formatDecimal, type Color } from '../../app/controls/units';
import { localizer, type Translate } from '../../app/i18n/translator';
import { GalleryGrid, type GalleryItem } from '../../app/controls/RibbonGallery';
import type { Json, JsonObject } from '../model/types';
import { pictureFilter, pictureFrameCss } from '../schema/css';
import { ASPECT_RATIOS } from './crop';
import { cropSelected, cropToAspect, fillOrFit, setPictureFormat } from './operations';
import { outlineMenu } from './outlineMenu';
import {
  BEVELS,
  bevelOf,
  borderColour,
  correctionOf,
  CORRECTIONS,
  PICTURE_STYLES,
  RECOLOR_MODES,
  recolorOf,
  SOFT_EDGES_PT,
  softEdgeChecked,
  withBevel,
  withBorderColour,
  withBorderOutline,
  withCorrection,
  withGeometry,
  withPictureStyle,
  withRecolor,
  withShadow,
  withSoftEdge,
} from './pictureFormat';
import { ShapeLibrary } from './shapeGallery';
import { OUTLINE_GROUPS } from './shapeLibrary';

const SAMPLE = { width: 44, height: 32 };

/** Changes the selected picture's format, then gives the editor the focus back. */
const formatChange = (view: EditorView) => (make: (format: unknown) => JsonObject | null) => {
  setPictureFormat(view, make);
  view.focus();
};

/** A CSS declaration list as a React style object. */
function styleOf(css: string): Record<string, string> {
  const out: Record<string, string> = {};
  for (const part of css.split(/;\s*(?![^(]*\))/)) {
    const at = part.indexOf(':');
    if (at > 0) {
      // "-webkit-mask" becomes "WebkitMask", "box-shadow" "boxShadow".
      const name = part
        .slice(0, at)
        .trim()
        .replace(/^-webkit-/, 'Webkit-');
      out[name.replace(/-([a-z])/g, (_m, c: string) => c.toUpperCase())] = part
        .slice(at + 1)
        .trim();
    }
  }
  return out;
}

const Sample = ({ css }: { css: string }) => (
  <span className="fny-picture-sample" style={styleOf(css)} />
);

const percent = (v: number) =>
  `${v > 0 ? '+' : ''}${formatDecimal(v / 1000, 0, localizer.current)} %`;

/** A dropdown holding a five-column gallery; a choice closes it first. */
function GalleryDropdown(props: {
  label: string;
  icon: string;
  testId: string;
  items: GalleryItem[];
  selected?: string | null;
  large?: boolean;
  onChoose: (id: string) => void;
}) {
  return (
    <DropdownButton
      size={props.large ? 'large' : undefined}
      showLabel={props.large ? undefined : true}
      icon={props.icon}
      label={props.label}
      testId={props.testId}
      menu={(close) => (
        <GalleryGrid
          label={props.label}
          className="fny-picture-grid"
          items={props.items}
          selected={props.selected}
          autoFocus
          onChoose={(id) => {
            close();
            props.onChoose(id);
          }}
        />
      )}
    />
  );
}

export function adjustControls(t: Translate, view: EditorView, format: Json | undefined) {
  const change = formatChange(view);
  const recolor = recolorOf(format);
  return [
    <GalleryDropdown
      key="corrections"
      large
      icon="effects"
      label={t('write.corrections')}
      testId="picture-corrections"
      selected={correctionOf(format)}
      items={CORRECTIONS.map((c) => ({
        id: c.id,
        label: t('write.corrections.item', {
          name: percent(c.brightness),
          value: percent(c.contrast),
        }),
        preview: <Sample css={pictureFilter({ brightness: c.brightness, contrast: c.contrast })} />,
      }))}
      onChoose={(id) => {
        const c = CORRECTIONS.find((entry) => entry.id === id);
        if (c) change((f) => withCorrection(f, c.brightness, c.contrast));
      }}
    />,
    <DropdownButton
      key="color"
      size="large"
      icon="fillColor"
      label={t('write.color')}
      testId="picture-color"
      menu={RECOLOR_MODES.map((mode) => ({
        id: `recolor-${mode}`,
        label: t(`write.recolor.${mode}`),
        checked: mode === recolor,
        onSelect: () => change((f) => withRecolor(f, mode)),
      }))}
    />,
  ];
}

export function styleControls(t: Translate, view: EditorView, format: Json | undefined) {
  const change = formatChange(view);
  const language = localizer.current;
  const bevel = bevelOf(format);
  const effects: MenuEntry[] = [
    {
      id: 'shadow',
      label: t('write.picEffect.shadow'),
      checked: (format as JsonObject | null | undefined)?.shadow === true,
      onSelect: () => change((f) => withShadow(f, !(f as JsonObject | null)?.shadow)),
    },
    { separator: true, label: t('write.picEffect.softEdges') },
    ...SOFT_EDGES_PT.map((pt) => ({
      id: `soft-${pt}`,
      label: pt
        ? t('write.ptValue', { n: formatDecimal(pt, 1, language) })
        : t('write.picEffect.noSoftEdges'),
      checked: softEdgeChecked(format, pt),
      onSelect: () => change((f) => withSoftEdge(f, pt)),
    })),
    { separator: true, label: t('write.picEffect.bevel') },
    {
      id: 'bevel-none',
      label: t('write.picEffect.noBevel'),
      checked: bevel === null,
      onSelect: () => change((f) => withBevel(f, null)),
    },
    ...BEVELS.map((preset) => ({
      id: `bevel-${preset}`,
      label: t(`write.bevel.${preset}`),
      checked: bevel === preset,
      onSelect: () => change((f) => withBevel(f, preset)),
    })),
  ];
  return [
    <ButtonStack key="styles">
      <GalleryDropdown
        icon="styles"
        label={t('write.pictureStyles')}
        testId="picture-styles"
        selected={null}
        items={PICTURE_STYLES.map((style) => ({
          id: style.id,
          label: t(`write.picStyle.${style.id}`),
          preview: (
            <Sample css={pictureFrameCss(style.format, SAMPLE.width, SAMPLE.height).frame} />
          ),
        }))}
        onChoose={(id) => {
          const style = PICTURE_STYLES.find((s) => s.id === id);
          if (style) change((f) => withPictureStyle(f, style));
        }}
      />
      <DropdownButton
        icon="effects"
        showLabel
        label={t('write.pictureEffects')}
        testId="picture-effects"
        menu={effects}
      />
      <DropdownButton
        icon="borders"
        showLabel
        label={t('write.borderWeight')}
        testId="picture-border-weight"
        menu={outlineMenu(t, (format as JsonObject | null | undefined)?.border, (c) =>
          change((f) => withBorderOutline(f, c)),
        )}
      />
    </ButtonStack>,
    <ColorButton
      key="border"
      label={t('write.pictureBorder')}
      kind="text"
      testId="picture-border"
      value={borderColour(format) as Color | null}
      onSelect={(colour) => change((f) => withBorderColour(f, colour as Json | null))}
    />,
  ];
}

/** The crop menu, its aspect ratios below; Crop to Shape opens the shape library in its place. */
export function CropOptions({
  t,
  view,
  close,
}: {
  t: Translate;
  view: EditorView;
  close: () => void;
}) {
  const [shapes, setShapes] = useState(false);
  const run = (op: () => unknown) => () => {
    close();
    op();
    view.focus();
  };
  if (shapes)
    return (
      <ShapeLibrary
        t={t}
        groups={OUTLINE_GROUPS}
        onPick={(preset) => run(() => setPictureFormat(view, (f) => withGeometry(f, preset)))()}
      />
    );
  return (
    <div>
      <MenuList
        label={t('write.cropOptions')}
        // Crop to Shape opens the library in the popup; the others close it themselves.
        onDone={() => undefined}
        items={[
          { id: 'crop', label: t('write.crop'), onSelect: run(() => cropSelected(view, true)) },
          { id: 'shape', label: t('write.cropToShape'), onSelect: () => setShapes(true) },
          { id: 'fill', label: t('write.cropFill'), onSelect: run(() => fillOrFit(view, 'fill')) },
          { id: 'fit', label: t('write.cropFit'), onSelect: run(() => fillOrFit(view, 'fit')) },
        ]}
      />
      <div role="separator" className="fny-menu-sep" />
      <GalleryGrid
        label={t('write.cropOptions')}
        className="fny-picture-grid fny-ratio-grid"
        items={ASPECT_RATIOS.map(([w, h]) => ({
          id: `${w}:${h}`,
          label: `${w}:${h}`,
          preview: (
            <span
              className="fny-picture-ratio"
              style={{ width: (24 * w) / Math.max(w, h), height: (24 * h) / Math.max(w, h) }}
            />
          ),
        }))}
        onChoose={(id) => {
          const [w, h] = id.split(':').map(Number);
          run(() => cropToAspect(view, w! / h!))();
        }}
      />
    </div>
  );
}
