// How a list level shows its numbers: the number in the level's kind and the
// level's label with its placeholders filled in.
import { formatPageNumber } from '../pages/numbers';

/** A number in a level kind's form; 0 and below stay as they are. */
export function formatNumber(kind: string, n: number): string {
  return kind === 'none' ? '' : formatPageNumber(n, kind);
}

/** A level's label for number n: its own placeholder is n, every other one 1. */
export function sampleOf(kind: string, text: string, n: number, level = 0): string {
  if (kind === 'bullet') return text;
  return text.replace(/%([1-9])/g, (_, d: string) =>
    Number(d) === level + 1 ? formatNumber(kind, n) : '1',
  );
}
