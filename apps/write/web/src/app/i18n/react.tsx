import { useCallback, useEffect, useState, useSyncExternalStore, type ReactNode } from 'react';
import { LANGUAGES } from './languages';
import { localizer, type Localizer, type Translate } from './translator';

/** The applied language; re-renders on change. */
export function useLanguage(l: Localizer = localizer): string {
  return useSyncExternalStore(
    (cb) => l.subscribe(cb),
    () => l.current,
  );
}

/** The translate function of the applied language, stable while the language stays. */
export function useTranslate(l: Localizer = localizer): Translate {
  const id = useLanguage(l);
  return useCallback<Translate>((key, params) => l.translate(id, key, params), [l, id]);
}

/**
 * Renders its children once the first language has been applied; a given
 * language is applied (not stored) before they first render, and again
 * whenever it changes while they stay.
 */
export function LocaleGate({
  language,
  children,
  localizer: l = localizer,
}: {
  language?: string;
  children: ReactNode;
  localizer?: Localizer;
}) {
  const ready = useSyncExternalStore(
    (cb) => l.subscribe(cb),
    () => l.ready,
  );
  const [given, setGiven] = useState(language === undefined);
  useEffect(() => {
    if (language === undefined) return;
    let live = true;
    void l.setLanguage(language, false).then(() => {
      if (live) setGiven(true);
    });
    return () => {
      live = false;
    };
  }, [l, language]);
  return ready && given ? <>{children}</> : null;
}

/** The interface language selector: a choice applies the language and keeps it. */
export function LanguageSelect({
  label,
  className,
  testId,
}: {
  /** The accessible name when no label element names the selector. */
  label?: string;
  className?: string;
  testId?: string;
}) {
  const language = useLanguage();
  return (
    <select
      className={className}
      aria-label={label}
      data-testid={testId}
      value={language}
      onChange={(e) => void localizer.setLanguage(e.target.value)}
    >
      {LANGUAGES.map((l) => (
        <option key={l.id} value={l.id}>
          {l.name}
        </option>
      ))}
    </select>
  );
}
