// The shape library as a dropdown of galleries, one per group; each item is
// drawn from the outline cache.
import { useEffect, useState, type ReactNode } from 'react';
import { DropdownButton } from '../../app/controls/buttons';
import type { Translate } from '../../app/i18n/translator';
import { EMU_PER_PX } from '../schema/css';
import { GalleryGrid } from '../../app/controls/RibbonGallery';
import { shapeCache, shapeQuery, type ShapeOutline } from './shapes';
import { SHAPE_GROUPS } from './shapeLibrary';

const PREVIEW_PX = 24;

/** The outline asked for a preview: a line is one pixel high, a text box a rectangle. */
const previewQuery = (preset: string) =>
  shapeQuery(
    preset === 'textBox' ? 'rect' : preset,
    PREVIEW_PX * EMU_PER_PX,
    (preset === 'line' ? 1 : PREVIEW_PX) * EMU_PER_PX,
  );

function ShapePreview({ preset }: { preset: string }) {
  const q = previewQuery(preset);
  const [outline, setOutline] = useState<ShapeOutline | undefined>(() => shapeCache.get(q));
  useEffect(() => {
    let live = true;
    void shapeCache.load(previewQuery(preset)).then((o) => live && setOutline(o));
    return () => {
      live = false;
    };
  }, [preset]);
  return (
    <svg
      className="fny-shape-preview"
      width={PREVIEW_PX}
      height={PREVIEW_PX}
      viewBox={`0 ${preset === 'line' ? -q.w / 2 : 0} ${q.w} ${q.w}`}
      aria-hidden="true"
    >
      {outline?.paths.map((p, i) => (
        <path
          key={i}
          d={p.d}
          fill={p.fill ? 'currentColor' : 'none'}
          fillOpacity={p.fill ? 0.15 : undefined}
          stroke={p.stroke ? 'currentColor' : 'none'}
          strokeWidth={1}
          vectorEffect="non-scaling-stroke"
        />
      ))}
    </svg>
  );
}

/** The groups of the library as galleries; choosing an item closes the popup first. */
export function ShapeLibrary({
  t,
  groups = SHAPE_GROUPS,
  onPick,
}: {
  t: Translate;
  groups?: readonly { id: string; presets: readonly string[] }[];
  onPick: (preset: string) => void;
}) {
  return (
    <div className="fny-shape-library" data-testid="shape-library">
      {groups.map((group) => (
        <section key={group.id} data-group={group.id}>
          <div className="fny-menu-heading">{t(`write.shapeGroup.${group.id}`)}</div>
          <GalleryGrid
            label={t(`write.shapeGroup.${group.id}`)}
            className="fny-shape-grid"
            items={group.presets.map((preset) => ({
              id: preset,
              label: t(`write.shape.${preset}`),
              preview: <ShapePreview preset={preset} />,
            }))}
            onChoose={onPick}
          />
        </section>
      ))}
    </div>
  );
}

/** A dropdown holding the shape library, with optional entries below it. */
export function ShapesDropdown({
  t,
  label,
  icon,
  size,
  tooltip,
  testId,
  groups,
  onPick,
  footer,
}: {
  t: Translate;
  label: string;
  icon: string;
  size?: 'small' | 'large';
  tooltip?: string;
  testId: string;
  groups?: readonly { id: string; presets: readonly string[] }[];
  onPick: (preset: string) => void;
  footer?: (close: () => void) => ReactNode;
}) {
  return (
    <DropdownButton
      size={size}
      showLabel={size !== 'large' ? true : undefined}
      icon={icon}
      label={label}
      tooltip={tooltip}
      testId={testId}
      menu={(close) => (
        <div>
          <ShapeLibrary
            t={t}
            groups={groups}
            onPick={(preset) => {
              close();
              onPick(preset);
            }}
          />
          {footer?.(close)}
        </div>
      )}
    />
  );
}
