// The Shape Format tab shown while a drawing is selected. Every control acts
// on the drawing selected at click time.
import { DropdownButton, type MenuEntry } from '../../app/controls/buttons';
import { ColorButton } from '../../app/controls/colors';
import { formatDecimal, type Color } from '../../app/controls/units';
import { localizer, type Translate } from '../../app/i18n/translator';
import type { RibbonTab } from '../frame/ribbonLayout';
import type { Json, JsonObject } from '../model/types';
import { CellSizeBox } from '../table/tableRibbonControls';
import { wrapOf } from './anchor';
import {
  changeDrawing,
  DASHES,
  LINE_WEIGHTS_PT,
  outlineColour,
  outlineState,
  selectedDrawing,
  solidColour,
  weightChecked,
  withDrawingSide,
  withDrawingWrap,
  withFill,
  withOutline,
  withOutlineColour,
  type Dash,
} from './drawingFormat';
import { ShapesMenu, TextBoxMenu } from './insertControls';
import { ShapesDropdown } from './shapeGallery';
import { OUTLINE_GROUPS } from './shapeLibrary';
import { objectGroups } from './arrangeControls';
import type { ToolTabProps } from './pictureTab';

export const DRAWING_TOOLS_COLOR = '#c2410c';
/** The size boxes speak twips; drawings are sized in EMU. */
const EMU_PER_TWIP = 635;

/** The outline menu: no outline, then the weights, then the dashes. */
export function outlineMenu(
  t: Translate,
  line: unknown,
  apply: (change: Parameters<typeof withOutline>[1]) => void,
): MenuEntry[] {
  const state = outlineState(line);
  const language = localizer.current;
  return [
    {
      id: 'none',
      label: t('write.noOutline'),
      checked: state.none,
      onSelect: () => apply('none'),
    },
    { separator: true, label: t('write.weight') },
    ...LINE_WEIGHTS_PT.map((pt) => ({
      id: `weight-${pt}`,
      label: t('write.ptValue', { n: formatDecimal(pt, 2, language) }),
      checked: weightChecked(state.width, pt),
      onSelect: () => apply({ weightPt: pt }),
    })),
    { separator: true, label: t('write.dashes') },
    ...DASHES.map((dash: Dash) => ({
      id: `dash-${dash}`,
      label: t(`write.dash.${dash}`),
      checked: !state.none && state.dash === dash,
      onSelect: () => apply({ dash }),
    })),
  ];
}

export function shapeFormatTab({ t, editor, controller, ui }: ToolTabProps): RibbonTab | null {
  const drawing = selectedDrawing(editor.state);
  if (!drawing) return null;
  const { view } = editor;
  const { value } = drawing;
  const change = (make: Parameters<typeof changeDrawing>[1]) => {
    changeDrawing(view, make);
    view.focus();
  };
  const wrap = wrapOf(value.anchor);
  const side = (name: 'width' | 'height') => (
    <CellSizeBox
      key={name}
      label={t(name === 'width' ? 'write.widthCm' : 'write.heightCm')}
      testId={`shape-${name}`}
      twips={Number(value[name] ?? 0) / EMU_PER_TWIP}
      onCommit={(twips) => {
        if (twips !== null)
          change((v) => withDrawingSide(v, name, Math.round(twips * EMU_PER_TWIP)));
      }}
    />
  );
  return {
    id: 'shapeFormat',
    label: t('write.shapeFormat'),
    contextual: { group: t('ribbon.ctx.drawingTools'), color: DRAWING_TOOLS_COLOR },
    groups: [
      {
        label: t('write.insertShapes'),
        items: [
          <ShapesMenu key="shapes" t={t} editor={editor} controller={controller} />,
          <TextBoxMenu key="textBox" t={t} editor={editor} controller={controller} />,
          <ShapesDropdown
            key="change"
            t={t}
            icon="shapes"
            label={t('write.changeShape')}
            testId="shape-change"
            groups={OUTLINE_GROUPS}
            onPick={(preset) =>
              change((v) => {
                const next: JsonObject = { ...v, preset };
                delete next.adjust;
                delete next.customGeometry;
                return next;
              })
            }
          />,
        ],
      },
      {
        label: t('write.shapeStyles'),
        items: [
          <ColorButton
            key="fill"
            label={t('write.shapeFill')}
            kind="fill"
            testId="shape-fill"
            value={solidColour(value.fill) as Color | null}
            onSelect={(colour) => change((v) => withFill(v, colour as Json | null))}
          />,
          <ColorButton
            key="outline"
            label={t('write.shapeOutline')}
            kind="text"
            testId="shape-outline"
            value={outlineColour(value.line) as Color | null}
            onSelect={(colour) => change((v) => withOutlineColour(v, colour as Json | null))}
          />,
          <DropdownButton
            key="weight"
            icon="borders"
            label={t('write.outlineWeight')}
            testId="shape-outline-weight"
            menu={outlineMenu(t, value.line, (c) => change((v) => withOutline(v, c)))}
          />,
        ],
      },
      ...objectGroups(
        t,
        editor,
        { testId: 'shape', wrap, setWrap: (kind) => change((v) => withDrawingWrap(v, kind)) },
        () => ui.openDialog('altText'),
      ),
      {
        label: t('write.size'),
        items: [side('height'), side('width')],
      },
    ],
  };
}
