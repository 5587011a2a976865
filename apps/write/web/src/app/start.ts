// The page's entry: in the desktop program it starts the open of the
// document the program was started with and draws that document's first
// sheet as soon as the answer comes; the application's scripts, which hold
// the page for some 300 ms, run once that sheet is on screen. The
// application then takes the open over and puts the live sheet in the
// static one's place.
import { APP_NAME, hasBridge, setTitle } from './bridge';
import { startFirstOpen } from './start/firstOpen';
import { drawFirstSheet } from './start/firstSheet';
import { showFirstSheet } from './start/sheetLayer';
import { applyLineRatio } from '../write/pages/lineRatio';

/** Draws the first sheet; true when there is one. */
async function firstSheet(): Promise<boolean> {
  const opened = await startFirstOpen().opened;
  const layer = opened && drawFirstSheet(opened.reply);
  if (!layer || !opened) return false;
  showFirstSheet(layer);
  // Lines take the height the live sheet gives them, which measures the same font.
  const text = layer.querySelector<HTMLElement>('.tiptap-content');
  if (text) applyLineRatio(text);
  void setTitle(opened.name + ' – ' + APP_NAME).catch(() => undefined);
  return true;
}

/** Resolves after the next frame has been painted. */
const painted = () =>
  new Promise<void>((resolve) => requestAnimationFrame(() => setTimeout(resolve, 0)));

const sheet = hasBridge() ? firstSheet().catch(() => false) : Promise.resolve(false);
void sheet.then((drawn) => (drawn ? painted() : undefined)).then(() => import('./main'));
