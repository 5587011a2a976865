// The File view, loaded by the first request to open it: until then only the
// listener for that request is on the page.
import { lazy, Suspense, useCallback, useEffect, useState, type ComponentProps } from 'react';
import { traceStart } from '../../app/bridge';
import { focusToReturn, listenPageRequests, type BackstagePage } from './requests';

const Backstage = lazy(() => import('./Backstage').then((m) => ({ default: m.Backstage })));

type Props = Omit<ComponentProps<typeof Backstage>, 'first'>;

/** Tells once the view beside it has mounted, and with it its own listener. */
function Mounted({ then }: { then: () => void }) {
  useEffect(() => then(), [then]);
  return null;
}

export function BackstageSlot(props: Props) {
  const [first, setFirst] = useState<{ page: BackstagePage; before: HTMLElement | null }>();
  const [listening, setListening] = useState(false);
  // Until the loaded view listens itself, requests come here, those made
  // while it loads among them: it opens on the last one.
  useEffect(
    () =>
      listening
        ? undefined
        : listenPageRequests((page) => {
            traceStart('file view requested', page);
            setFirst((was) => ({ page, before: was ? was.before : focusToReturn() }));
          }),
    [listening],
  );
  const mounted = useCallback(() => setListening(true), []);
  if (!first) return null;
  return (
    <Suspense fallback={null}>
      <Backstage {...props} first={first} />
      <Mounted then={mounted} />
    </Suspense>
  );
}
