// What the first screen does not show is loaded on first use: a part made
// with React's `lazy` is rendered, and its module fetched, from the first
// time it is wanted, and stays mounted after, as it would have been from the
// start. The page starts without the code of its dialogs, its File view, its
// assistant's pane and its report form.
import { Suspense, useState, type ReactNode } from 'react';

/** True from the first render on which `wanted` is, and ever after. */
export function useWantedOnce(wanted: boolean): boolean {
  const [once, setOnce] = useState(wanted);
  if (wanted && !once) setOnce(true);
  return once || wanted;
}

/** Renders its lazy children from the first time they are wanted on; `loading` while they load. */
export function Later({
  wanted,
  loading = null,
  children,
}: {
  wanted: boolean;
  loading?: ReactNode;
  children: ReactNode;
}) {
  return useWantedOnce(wanted) ? <Suspense fallback={loading}>{children}</Suspense> : null;
}
