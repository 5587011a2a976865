// The Shape Styles gallery and the Text group of the Shape Format tab. Each
// control acts on the drawing selected at click time.
import type { Editor } from '@tiptap/core';
import { DropdownButton, RibbonButton } from '../../app/controls/buttons';
import { CheckRow } from '../../app/controls/dialog';
import { colorToCss, type Color } from '../../app/controls/units';
import type { Translate } from '../../app/i18n/translator';
import { GalleryGrid } from '../../app/controls/RibbonGallery';
import type { RibbonGroup } from '../features/ribbonLayout';
import { isObj, type JsonObject } from '../model/types';
import type { SyncController } from '../sync/controller';
import { changeDrawing, selectedDrawing, type SelectedDrawing } from './drawingFormat';
import { SHAPE_STYLES, shapeStylePatch, withShapeStyle, type ShapeStyle } from './shapeStyles';
import {
  breakTextBoxLink,
  chainOf,
  documentDrawings,
  hasSuccessor,
  isTextBox,
  startLinking,
} from './textLinks';
import './shapeText.css';

const VERTICAL = [
  ['top', 'write.valign.top'],
  ['center', 'write.valign.center'],
  ['bottom', 'write.valign.bottom'],
] as const;

const PREVIEW_W = 44;
const PREVIEW_H = 30;

function StylePreview({ style }: { style: ShapeStyle }) {
  const patch = shapeStylePatch(style.id)!;
  const colour = (c: unknown) => colorToCss((isObj(c) ? c.value : null) as Color | null);
  const text = colorToCss(patch.textColor as Color | null) ?? '#000000';
  return (
    <svg
      className="fny-shape-style-preview"
      width={PREVIEW_W}
      height={PREVIEW_H}
      viewBox={`0 0 ${PREVIEW_W} ${PREVIEW_H}`}
      aria-hidden="true"
    >
      <rect
        x={1}
        y={1}
        width={PREVIEW_W - 2}
        height={PREVIEW_H - 2}
        rx={5}
        fill={colour(patch.fill) ?? 'none'}
        stroke={colour(patch.line.fill) ?? 'none'}
        strokeWidth={1.5}
      />
      <text
        x={PREVIEW_W / 2}
        y={PREVIEW_H / 2}
        fill={text}
        fontSize={11}
        textAnchor="middle"
        dominantBaseline="central"
      >
        Abc
      </text>
    </svg>
  );
}

/** The caption of a style: its family and its accent's number. */
const styleLabel = (t: Translate, style: ShapeStyle) =>
  `${t(`write.shapeStyle.${style.family}`)} – ${style.accent}`;

export function ShapeStylesGallery({ t, editor }: { t: Translate; editor: Editor }) {
  const label = t('write.shapeStyles');
  return (
    <DropdownButton
      size="large"
      icon="styles"
      label={label}
      testId="shape-styles"
      menu={(close) => (
        <GalleryGrid
          label={label}
          className="fny-shape-style-grid"
          autoFocus
          items={SHAPE_STYLES.map((style) => ({
            id: style.id,
            label: styleLabel(t, style),
            preview: <StylePreview style={style} />,
          }))}
          onChoose={(id) => {
            close();
            changeDrawing(editor.view, (v) => withShapeStyle(v, id));
            editor.view.focus();
          }}
        />
      )}
    />
  );
}

function withText(value: JsonObject, member: 'verticalAlign' | 'autofit', to: string): JsonObject {
  if (!isObj(value.text)) return value;
  return { ...value, text: { ...value.text, [member]: to } };
}

/** The Text group: vertical alignment, fitting, and the links of a text box. */
export function shapeTextGroup(
  t: Translate,
  editor: Editor,
  controller: SyncController,
  drawing: SelectedDrawing,
): RibbonGroup {
  const { view } = editor;
  const { value } = drawing;
  const text = isObj(value.text) ? value.text : null;
  const align = typeof text?.verticalAlign === 'string' ? text.verticalAlign : 'top';
  const change = (make: (v: JsonObject) => JsonObject) => {
    changeDrawing(view, make);
    view.focus();
  };
  const items = [
    <DropdownButton
      key="align"
      icon="alignCenter"
      showLabel
      label={t('write.alignText')}
      testId="shape-align-text"
      disabled={!text}
      menu={VERTICAL.map(([to, key]) => ({
        id: to,
        label: t(key),
        checked: align === to,
        onSelect: () => change((v) => withText(v, 'verticalAlign', to)),
      }))}
    />,
    <div key="fit" className="shape-fit-option">
      <CheckRow
        label={t('write.resizeToFit')}
        checked={text?.autofit === 'resize'}
        disabled={!text}
        onChange={(on) => change((v) => withText(v, 'autofit', on ? 'resize' : 'none'))}
      />
    </div>,
  ];
  if (isTextBox(value)) {
    const all = documentDrawings(view.state.doc);
    items.push(
      <RibbonButton
        key="link"
        icon="link"
        showLabel
        label={t('write.createLink')}
        tooltip={t('write.createLinkTip')}
        testId="shape-create-link"
        disabled={hasSuccessor(value, all)}
        onClick={() => {
          const source = selectedDrawing(view.state);
          if (source)
            startLinking(view, source.pos, (error) =>
              controller.pushError(t(`write.linkError.${error}`)),
            );
        }}
      />,
      <RibbonButton
        key="break"
        icon="link"
        showLabel
        label={t('write.breakLink')}
        testId="shape-break-link"
        disabled={!chainOf(value)}
        onClick={() => {
          const box = selectedDrawing(view.state);
          if (box) breakTextBoxLink(view, box.pos);
          view.focus();
        }}
      />,
    );
  }
  return { label: t('write.text'), items };
}
