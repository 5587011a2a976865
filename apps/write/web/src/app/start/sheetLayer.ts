// The static first sheet's layer while it shows: over the whole window, it
// keeps the page's focus and holds what the user types and where they
// click, which the live editor then receives in order.
import { traceStart } from '../bridge';

/** Held input: text typed, one of the editing keys, or a click (where, in the window). */
export type HeldKey =
  | { text: string }
  | { key: 'Enter' | 'Backspace' | 'Delete'; shift: boolean }
  | { click: { x: number; y: number } }
  | { shortcut: Shortcut };

/** A key pressed with Ctrl, Alt or Meta: replayed as such, it reaches the page's own shortcuts. */
export type Shortcut = Pick<
  KeyboardEventInit,
  'key' | 'code' | 'ctrlKey' | 'shiftKey' | 'altKey' | 'metaKey'
>;

const MODIFIERS = new Set(['Control', 'Shift', 'Alt', 'Meta', 'AltGraph']);

const EDITING_KEYS = new Set(['Enter', 'Backspace', 'Delete']);

let shown: { layer: HTMLElement; held: HeldKey[]; since: number; stop: () => void } | null = null;

function hold(held: HeldKey[], event: KeyboardEvent): void {
  if (event.isComposing || MODIFIERS.has(event.key)) return;
  if (event.ctrlKey || event.metaKey || event.altKey) {
    const { key, code, ctrlKey, shiftKey, altKey, metaKey } = event;
    held.push({ shortcut: { key, code, ctrlKey, shiftKey, altKey, metaKey } });
  } else if ([...event.key].length === 1) {
    const last = held.at(-1);
    if (last && 'text' in last) last.text += event.key;
    else held.push({ text: event.key });
  } else if (EDITING_KEYS.has(event.key)) {
    held.push({ key: event.key as 'Enter' | 'Backspace' | 'Delete', shift: event.shiftKey });
  } else return;
  traceStart('key held', JSON.stringify(held.at(-1)));
  // Held, the key is the sheet's alone: a listener of the application that
  // is already in place would act on it once now and again when it is replayed.
  event.preventDefault();
  event.stopImmediatePropagation();
}

/** Puts the layer over the window and starts holding keys. */
export function showFirstSheet(layer: HTMLElement, doc: Document = document): void {
  if (shown) return;
  const held: HeldKey[] = [];
  const onKey = (event: KeyboardEvent) => hold(held, event);
  // A click keeps the focus here; the live sheet is where this one is, so
  // the editor's caret goes where the click was.
  const onDown = (event: MouseEvent) => {
    event.preventDefault();
    layer.focus();
    if (event.button === 0) held.push({ click: { x: event.clientX, y: event.clientY } });
  };
  const win = doc.defaultView ?? window;
  win.addEventListener('keydown', onKey, true);
  layer.addEventListener('mousedown', onDown);
  // The start script may have put it in already, out of the layout while it measured.
  if (layer.parentNode !== doc.body) doc.body.append(layer);
  layer.focus();
  shown = {
    layer,
    held,
    since: performance.now(),
    stop: () => {
      win.removeEventListener('keydown', onKey, true);
      layer.removeEventListener('mousedown', onDown);
    },
  };
}

/** What the sheet hands the editor: the keys held, in order, and when it began to show. */
export interface SheetHandover {
  held: HeldKey[];
  /** performance.now() when the sheet was put up: the document showed from then. */
  since: number;
}

/** Takes the layer away and hands over what it held; null when no first sheet shows. */
export function removeFirstSheet(): SheetHandover | null {
  if (!shown) return null;
  const { layer, held, since, stop } = shown;
  shown = null;
  stop();
  layer.remove();
  return { held, since };
}

/** Whether the static first sheet shows. */
export function firstSheetShown(): boolean {
  return shown !== null;
}
