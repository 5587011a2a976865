// Page start: localisation, the features' contributions, the platform adapter, then the React
// root.
import { StrictMode } from 'react';
import { createRoot } from 'react-dom/client';
import { localizer } from './i18n/translator';
import { registerCatalogues } from './i18n/catalogues';
import { LocaleGate } from './i18n/react';
import { hasBridge } from './bridge';
import { createPlatform } from './platform';
import { RemoteFolderClient } from './remote/client';
import { desktopProvider, desktopStore } from './remote/store';
import { WriteRoot } from '../write/WriteRoot';
import { registerContributions } from '../write/frame/contributions';
import '../write/write.css';

registerCatalogues();
registerContributions();
void localizer.start();

const remote = hasBridge() ? new RemoteFolderClient(desktopStore(), desktopProvider) : null;
const platform = createPlatform(remote ?? undefined);
const root = document.getElementById('root');
if (root) {
  createRoot(root).render(
    <StrictMode>
      <LocaleGate>
        <WriteRoot platform={platform} remote={remote} />
      </LocaleGate>
    </StrictMode>,
  );
}
