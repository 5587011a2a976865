// The page registers its catalogues at start; the tests do the same.
import { localizer } from '../src/app/i18n/translator';
import { registerCatalogues } from '../src/app/i18n/catalogues';

registerCatalogues();
void localizer.setLanguage('en', false);
