import { useCallback, useEffect, useSyncExternalStore, type ReactNode } from 'react';
import { localizer, type Localizer, type Translate } from './translator';

/** The applied language; re-renders on change. */
export function useLanguage(l: Localizer = localizer): string {
  return useSyncExternalStore((cb) => l.subscribe(cb), () => l.current);
}

/** The translate function of the applied language, stable while the language stays. */
export function useTranslate(l: Localizer = localizer): Translate {
  const id = useLanguage(l);
  return useCallback<Translate>((key, params) => l.translate(id, key, params), [l, id]);
}

/** Renders its children once the first language has been applied. */
export function LocaleGate({ language, children, localizer: l = localizer }: { language?: string; children: ReactNode; localizer?: Localizer }) {
  const ready = useSyncExternalStore((cb) => l.subscribe(cb), () => l.ready);
  useEffect(() => {
    if (language !== undefined) void l.setLanguage(language, false);
  }, [l, language]);
  return ready ? <>{children}</> : null;
}
