// The Insert tab's grid of 8 x 8 cells: hovering or focusing a cell chooses
// the rectangle up to it, clicking it reports the size.
import { useEffect, useRef, useState, type KeyboardEvent } from 'react';
import { useTranslate } from '../../app/i18n/react';
import './table.css';

const SIZE = 8;

export function TableSizePicker({ onPick }: { onPick: (rows: number, cols: number) => void }) {
  const t = useTranslate();
  const [at, setAt] = useState({ rows: 1, cols: 1 });
  const cells = useRef<(HTMLButtonElement | null)[]>([]);
  useEffect(() => cells.current[0]?.focus(), []);
  const move = (event: KeyboardEvent, index: number) => {
    const step: Record<string, number> = {
      ArrowRight: 1,
      ArrowLeft: -1,
      ArrowDown: SIZE,
      ArrowUp: -SIZE,
    };
    let next: number | null = null;
    if (event.key in step) next = index + step[event.key]!;
    else if (event.key === 'Home') next = 0;
    else if (event.key === 'End') next = SIZE * SIZE - 1;
    if (next === null) return;
    event.preventDefault();
    event.stopPropagation();
    if (next >= 0 && next < SIZE * SIZE) cells.current[next]?.focus();
  };
  return (
    <div className="table-size-picker">
      <div className="table-size-label" aria-live="polite">
        {t('table.sizeLabel', { rows: at.rows, cols: at.cols })}
      </div>
      <div className="table-size-grid" role="grid" aria-label={t('table.size')}>
        {Array.from({ length: SIZE }, (_, r) => (
          <div role="row" key={r}>
            {Array.from({ length: SIZE }, (_, c) => {
              const index = r * SIZE + c;
              const on = r < at.rows && c < at.cols;
              const choose = () => setAt({ rows: r + 1, cols: c + 1 });
              return (
                <button
                  key={c}
                  type="button"
                  role="gridcell"
                  ref={(el) => {
                    cells.current[index] = el;
                  }}
                  tabIndex={index === 0 ? 0 : -1}
                  className={'table-size-cell' + (on ? ' on' : '')}
                  aria-selected={on}
                  aria-label={t('table.sizeLabel', { rows: r + 1, cols: c + 1 })}
                  data-testid={`table-size-${r + 1}x${c + 1}`}
                  onMouseEnter={choose}
                  onFocus={choose}
                  onKeyDown={(event) => move(event, index)}
                  onClick={() => onPick(r + 1, c + 1)}
                />
              );
            })}
          </div>
        ))}
      </div>
    </div>
  );
}
