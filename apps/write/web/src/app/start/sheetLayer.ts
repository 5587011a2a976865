// The static first sheet's layer while it shows: over the whole window, it
// keeps the page's focus and holds what the user types and where they
// click, which the live editor then receives in order.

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

let shown: { layer: HTMLElement; held: HeldKey[]; stop: () => void } | null = null;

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
  event.preventDefault();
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
  doc.body.append(layer);
  layer.focus();
  shown = {
    layer,
    held,
    stop: () => {
      win.removeEventListener('keydown', onKey, true);
      layer.removeEventListener('mousedown', onDown);
    },
  };
}

/**
 * Takes the layer away and hands over the keys held while it showed, in
 * order; none when no first sheet shows.
 */
export function removeFirstSheet(): HeldKey[] {
  if (!shown) return [];
  const { layer, held, stop } = shown;
  shown = null;
  stop();
  layer.remove();
  return held;
}

/** Whether the static first sheet shows. */
export function firstSheetShown(): boolean {
  return shown !== null;
}
