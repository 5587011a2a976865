// What the assistant's tests share: the English texts and the local double
// of the AI services, started for the tests of one file.
import { afterAll, beforeAll } from 'vitest';
import { startAiDouble, type AiDouble } from '../browser/aiDouble.mjs';
import { localizer } from '../src/app/i18n/translator';

export const t = (key: string, params?: Record<string, string | number>) =>
  localizer.translate('en', key, params);

/** The double, running from before the file's first test until after its last. */
export function useDouble(): () => AiDouble {
  let double: AiDouble | undefined;
  beforeAll(async () => {
    double = await startAiDouble();
  });
  afterAll(() => double?.close());
  return () => double as AiDouble;
}
