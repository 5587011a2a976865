// The page's entry: in the desktop program it starts the open of the
// document the program was started with and draws that document's first
// sheet as soon as the answer comes, while the application's scripts load
// beside it; the application then takes the open over and puts the live
// sheet in the static one's place.
import { APP_NAME, hasBridge, setTitle } from './bridge';
import { startFirstOpen } from './start/firstOpen';
import { drawFirstSheet } from './start/firstSheet';
import { showFirstSheet } from './start/sheetLayer';
import { applyLineRatio } from '../write/pages/lineRatio';

if (hasBridge()) {
  void startFirstOpen().opened.then(
    (opened) => {
      const layer = opened && drawFirstSheet(opened.reply);
      if (!layer || !opened) return;
      showFirstSheet(layer);
      // Lines take the height the live sheet gives them, which measures the same font.
      const text = layer.querySelector<HTMLElement>('.tiptap-content');
      if (text) applyLineRatio(text);
      void setTitle(opened.name + ' – ' + APP_NAME).catch(() => undefined);
    },
    () => undefined,
  );
}
void import('./main');
