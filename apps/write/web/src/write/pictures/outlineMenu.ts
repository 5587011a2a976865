// The outline menu of picture borders and shape outlines: no outline, then
// the weights, then the dashes.
import type { MenuEntry } from '../../app/controls/buttons';
import { formatDecimal } from '../../app/controls/units';
import { localizer, type Translate } from '../../app/i18n/translator';
import {
  DASHES,
  LINE_WEIGHTS_PT,
  outlineState,
  weightChecked,
  type Dash,
  type OutlineChange,
} from './drawingFormat';

/** The menu for an outline (a shape's `line`, a picture's `border`). */
export function outlineMenu(
  t: Translate,
  line: unknown,
  apply: (change: OutlineChange) => void,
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
