// The Shape Format tab shown while a drawing is selected. Every control acts
// on the drawing selected at click time.
import { DropdownButton, RibbonButton } from '../../app/controls/buttons';
import { ColorButton } from '../../app/controls/colors';
import type { Color } from '../../app/controls/units';
import type { RibbonTab } from '../features/ribbonLayout';
import type { Json, JsonObject } from '../model/types';
import { SizeBox } from '../../app/controls/sizeBox';
import { wrapOf } from './anchor';
import {
  changeDrawing,
  outlineColour,
  selectedDrawing,
  solidColour,
  withDrawingSide,
  withDrawingWrap,
  withFill,
  withOutline,
  withOutlineColour,
} from './drawingFormat';
import { canFitCanvas, fittedCanvas, flipped, rotated } from './drawingTransform';
import { ShapesMenu, TextBoxMenu } from './insertControls';
import { outlineMenu } from './outlineMenu';
import { ShapesDropdown } from './shapeGallery';
import { OUTLINE_GROUPS } from './shapeLibrary';
import { objectGroups } from './arrangeControls';
import type { ToolTabProps } from './pictureTab';
import { ShapeStylesGallery, shapeTextGroup } from './shapeTextControls';
import { passedOn } from './shapeStyles';

export const DRAWING_TOOLS_COLOR = '#c2410c';
/** The size boxes speak twips; drawings are sized in EMU. */
const EMU_PER_TWIP = 635;

const rotatedBy = (degrees: number) => (v: JsonObject) => rotated(v, degrees);
const flippedOn = (axis: 'h' | 'v') => (v: JsonObject) => flipped(v, axis);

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
    <SizeBox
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
          <ShapeStylesGallery key="styles" t={t} editor={editor} />,
          <ColorButton
            key="fill"
            label={t('write.shapeFill')}
            kind="fill"
            testId="shape-fill"
            value={solidColour(value.fill) as Color | null}
            onSelect={(colour) =>
              change((v) => passedOn(withFill(v, colour as Json | null), ['fill']))
            }
          />,
          <ColorButton
            key="outline"
            label={t('write.shapeOutline')}
            kind="text"
            testId="shape-outline"
            value={outlineColour(value.line) as Color | null}
            onSelect={(colour) =>
              change((v) => passedOn(withOutlineColour(v, colour as Json | null), ['line']))
            }
          />,
          <DropdownButton
            key="weight"
            icon="borders"
            label={t('write.outlineWeight')}
            testId="shape-outline-weight"
            menu={outlineMenu(t, value.line, (c) =>
              change((v) => passedOn(withOutline(v, c), ['line'])),
            )}
          />,
        ],
      },
      shapeTextGroup(t, editor, controller, drawing),
      ...objectGroups(
        t,
        editor,
        {
          testId: 'shape',
          wrap,
          setWrap: (kind) => change((v) => withDrawingWrap(v, kind)),
          openLayout: () => ui.openDialog('layout'),
          extra: [
            <DropdownButton
              key="rotate"
              size="large"
              icon="redo"
              label={t('write.rotate')}
              testId="shape-rotate"
              menu={[
                { id: 'right90', label: t('write.rotate.right90'), turn: rotatedBy(90) },
                { id: 'left90', label: t('write.rotate.left90'), turn: rotatedBy(-90) },
                { id: 'flipV', label: t('write.rotate.flipV'), turn: flippedOn('v') },
                { id: 'flipH', label: t('write.rotate.flipH'), turn: flippedOn('h') },
              ].map(({ id, label, turn }) => ({ id, label, onSelect: () => change(turn) }))}
            />,
          ],
        },
        () => ui.openDialog('altText'),
        ui,
      ),
      {
        label: t('write.size'),
        items: [
          side('height'),
          side('width'),
          ...(value.kind === 'canvas'
            ? [
                <RibbonButton
                  key="fit"
                  size="large"
                  icon="shapes"
                  label={t('write.canvas.fit')}
                  testId="shape-canvas-fit"
                  disabled={!canFitCanvas(value)}
                  onClick={() => change(fittedCanvas)}
                />,
              ]
            : []),
        ],
      },
    ],
  };
}
