// Lookups in lists kept sorted by a position.

/** The index of the first of `items`, sorted by `key`, whose key is at least `value`. */
export function firstAtLeast<T>(
  items: readonly T[],
  value: number,
  key: (item: T) => number,
): number {
  let lo = 0;
  let hi = items.length;
  while (lo < hi) {
    const mid = (lo + hi) >> 1;
    if (key(items[mid]!) < value) lo = mid + 1;
    else hi = mid;
  }
  return lo;
}
