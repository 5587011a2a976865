// The page's entry: in the desktop program it starts the open of the
// document the program was started with and draws that document's first
// sheet as soon as the answer comes; the application's scripts, which hold
// the page for some 300 ms, run once that sheet is on screen. The
// application then takes the open over and puts the live sheet in the
// static one's place.
import { APP_NAME, hasBridge, setTitle, traceStart, tracingStart } from './bridge';
import { startFirstOpen } from './start/firstOpen';
import { drawFirstSheet } from './start/firstSheet';
import { showFirstSheet } from './start/sheetLayer';
import { applyLineRatio } from '../write/pages/lineRatio';

/**
 * How long the application waits for the first sheet: a document the core
 * takes longer to read opens under the application's own notice instead.
 */
const SHEET_WAIT_MS = 150;
let appStarted = false;

/** Fetches the application's scripts, running none, while the sheet paints. */
function preloadApplication(): void {
  const links = document.querySelector<HTMLTemplateElement>('template#application-scripts');
  if (links) document.head.append(links.content);
}

/** Draws the first sheet, unless the application already runs; true when there is one. */
async function firstSheet(): Promise<boolean> {
  const opened = await startFirstOpen().opened;
  const layer = opened && !appStarted && drawFirstSheet(opened.reply);
  if (!layer || !opened) return false;
  // Lines take the height the live sheet gives them, which measures the same
  // font. Measured while the sheet is in the page but out of its layout, the
  // probe alone is laid out, and the sheet once, with its lines' heights known.
  const text = layer.querySelector<HTMLElement>('.tiptap-content');
  layer.hidden = true;
  document.body.append(layer);
  if (text) applyLineRatio(text);
  layer.hidden = false;
  showFirstSheet(layer);
  traceStart('first sheet shown');
  void setTitle(opened.name + ' – ' + APP_NAME).catch(() => undefined);
  return true;
}

/**
 * Resolves after the next frame has been painted; the application's scripts
 * are requested in that frame, and load while it paints.
 */
const painted = () =>
  new Promise<void>((resolve) =>
    requestAnimationFrame(() => {
      preloadApplication();
      setTimeout(resolve, 0);
    }),
  );

/** Traces every key as it reaches the page, stamped when it was pressed. */
function traceKeys(): void {
  window.addEventListener(
    'keydown',
    (event) => {
      const target = event.target instanceof Element ? event.target : null;
      const mods =
        (event.ctrlKey ? 'ctrl+' : '') +
        (event.altKey ? 'alt+' : '') +
        (event.shiftKey ? 'shift+' : '');
      traceStart(
        'key',
        `${mods}${event.key} pressed at ${event.timeStamp.toFixed(1)}, now ${performance.now().toFixed(1)},` +
          ` on ${target ? target.tagName.toLowerCase() + '.' + String(target.className).split(' ')[0] : '-'}` +
          (event.isTrusted ? '' : ' (replayed)'),
      );
    },
    true,
  );
}
if (tracingStart()) traceKeys();

const sheet = hasBridge() ? firstSheet().catch(() => false) : Promise.resolve(false);
void Promise.race([
  sheet.then((drawn) => (drawn ? painted() : undefined)),
  new Promise((resolve) => setTimeout(resolve, SHEET_WAIT_MS)),
]).then(() => {
  appStarted = true;
  return import('./main');
});
