// The colour picker: Automatic (or No fill), the theme grid with its tints,
// the standard colours and a hex field. Only the focused cell is a tab stop,
// so Tab leaves the grid in one step.
import { useRef, useState, type KeyboardEvent as ReactKeyboardEvent } from 'react';
import { useTranslate } from '../i18n/react';
import { PopoverButton } from './buttons';
import { useCompactRibbon } from './compact';
import { Icon } from './icons';
import {
  builtInTheme,
  colorToCss,
  parseHexColor,
  standardColors,
  themeColors,
  themeSlots,
  themeTint,
  themeTints,
  type Color,
} from './units';

/** The cell a grid key moves the focus to among 70 cells, or null. */
export function gridMove(key: string, index: number): number | null {
  const step = { ArrowRight: 1, ArrowLeft: -1, ArrowDown: 10, ArrowUp: -10 }[key];
  if (step === undefined) return null;
  const next = index + step;
  return next >= 0 && next < 70 ? next : null;
}

export function ThemeColorGrid({
  theme = themeColors(),
  onPick,
}: {
  theme?: Record<string, string>;
  onPick: (color: Color) => void;
}) {
  const t = useTranslate();
  const [focused, setFocused] = useState(0);
  const cells = useRef<(HTMLButtonElement | null)[]>([]);
  const onKey = (e: ReactKeyboardEvent) => {
    const next = gridMove(e.key, focused);
    if (next === null) return;
    e.preventDefault();
    setFocused(next);
    cells.current[next]?.focus();
  };
  const cell = (index: number, hex: string, label: string, color: Color) => (
    <button
      key={index}
      ref={(el) => {
        cells.current[index] = el;
      }}
      type="button"
      className="fny-color-cell"
      style={{ background: '#' + hex }}
      aria-label={label}
      title={label}
      tabIndex={index === focused ? 0 : -1}
      onFocus={() => setFocused(index)}
      onClick={() => onPick(color)}
    />
  );
  return (
    <div role="group" aria-label={t('fmt.colors')} onKeyDown={onKey}>
      <div className="fny-color-head">{t('color.theme')}</div>
      <div className="fny-color-grid">
        {themeTints.flatMap((tint, row) =>
          themeSlots.map((slot, col) =>
            cell(
              row * 10 + col,
              themeTint(theme[slot] ?? builtInTheme[slot]!, tint),
              t('color.themeCell', { slot, tint }),
              { kind: 'theme', value: { slot, tint } },
            ),
          ),
        )}
      </div>
      <div className="fny-color-head">{t('color.standard')}</div>
      <div className="fny-color-grid">
        {standardColors.map((hex, i) =>
          cell(60 + i, hex, t('color.standardCell', { hex }), { kind: 'rgb', value: hex }),
        )}
      </div>
    </div>
  );
}

export function HexColorField({ onPick }: { onPick: (color: Color) => void }) {
  const t = useTranslate();
  const [text, setText] = useState('');
  const hex = parseHexColor(text);
  const apply = () => {
    if (hex) onPick({ kind: 'rgb', value: hex });
  };
  return (
    <div className="fny-row fny-hex">
      <input
        aria-label={t('color.hex')}
        placeholder="RRGGBB"
        maxLength={7}
        value={text}
        aria-invalid={text !== '' && !hex}
        onChange={(e) => setText(e.target.value)}
        onKeyDown={(e) => {
          if (e.key === 'Enter') {
            e.preventDefault();
            apply();
          }
        }}
      />
      <button type="button" disabled={!hex} onClick={apply}>
        {t('color.apply')}
      </button>
    </div>
  );
}

export function ColorButton({
  label,
  kind,
  value,
  theme = themeColors(),
  disabled,
  testId,
  onSelect,
}: {
  label: string;
  kind: 'text' | 'fill';
  value?: Color | null;
  theme?: Record<string, string>;
  disabled?: boolean;
  testId?: string;
  onSelect: (color: Color | null) => void;
}) {
  const t = useTranslate();
  const touch = useCompactRibbon();
  const bar = colorToCss(value, theme) ?? (kind === 'text' ? 'currentColor' : 'transparent');
  return (
    <PopoverButton
      label={label}
      disabled={disabled}
      testId={testId}
      trigger={
        <span className="fny-color-face">
          <Icon name={kind === 'text' ? 'textColor' : 'fillColor'} size={touch ? 22 : 16} />
          <span className="fny-color-bar" style={{ background: bar }} />
        </span>
      }
    >
      {(close) => {
        const pick = (color: Color | null) => {
          close();
          onSelect(color);
        };
        return (
          <div className="fny-color-panel">
            <button type="button" className="fny-color-auto" onClick={() => pick(null)}>
              {t(kind === 'text' ? 'color.automatic' : 'color.noFill')}
            </button>
            <ThemeColorGrid theme={theme} onPick={pick} />
            <HexColorField onPick={pick} />
          </div>
        );
      }}
    </PopoverButton>
  );
}
