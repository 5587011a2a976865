// The page registers its catalogues and its features' contributions at start; the tests do the
// same.
import { localizer } from '../src/app/i18n/translator';
import { registerCatalogues } from '../src/app/i18n/catalogues';
import { registerContributions } from '../src/write/frame/contributions';

registerCatalogues();
registerContributions();
void localizer.setLanguage('en', false);
