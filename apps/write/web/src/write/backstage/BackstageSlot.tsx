// The File view, loaded by the first request to open it: until then only the
// listener for that request is on the page.
import { lazy, Suspense, useEffect, useState, type ComponentProps } from 'react';
import { traceStart } from '../../app/bridge';
import { focusToReturn, listenPageRequests, type BackstagePage } from './requests';

const Backstage = lazy(() => import('./Backstage').then((m) => ({ default: m.Backstage })));

type Props = Omit<ComponentProps<typeof Backstage>, 'first'>;

export function BackstageSlot(props: Props) {
  const [first, setFirst] = useState<{ page: BackstagePage; before: HTMLElement | null }>();
  // Once the view is loaded it listens itself.
  useEffect(
    () =>
      first
        ? undefined
        : listenPageRequests((page) => {
            traceStart('file view requested', page);
            setFirst({ page, before: focusToReturn() });
          }),
    [first],
  );
  if (!first) return null;
  return (
    <Suspense fallback={null}>
      <Backstage {...props} first={first} />
    </Suspense>
  );
}
