// Registers the two catalogues, shared first, with their built-in tables
// and the loaders of the other languages' locale scripts.
import { localizer, type Loader, type Localizer } from './translator';
import sharedEn from '../locales/en';
import sharedDe from '../locales/de';
import writeEn from '../../write/locales/en';
import writeDe from '../../write/locales/de';

export function registerCatalogues(
  l: Localizer = localizer,
  shared: Record<string, Loader> = import.meta.glob('../locales/*.json') as Record<string, Loader>,
  write: Record<string, Loader> = import.meta.glob('../../write/locales/*.json') as Record<
    string,
    Loader
  >,
): void {
  l.register({ en: sharedEn, de: sharedDe }, shared);
  l.register({ en: writeEn, de: writeDe }, write);
}
