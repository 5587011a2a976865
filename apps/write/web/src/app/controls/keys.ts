// Key combinations: the notation ("Mod+Alt+Shift+S"), the normal form both
// table entries and key events reduce to, the text shown to users, and the
// synthetic events a control raises to stand for a shortcut. Matching reads
// letter keys from their code while Alt is held, because on many keyboard
// layouts Alt changes the character a letter key produces.

const keyAliases: Record<string, string> = {
  '+': 'plus',
  '=': 'plus',
  '-': 'minus',
  _: 'minus',
  ' ': 'space',
  spacebar: 'space',
  esc: 'escape',
  del: 'delete',
  '}': ']',
  '{': '[',
  '?': '/',
};

const modifierNames: Record<string, 'mod' | 'alt' | 'shift'> = {
  mod: 'mod',
  ctrl: 'mod',
  cmd: 'mod',
  meta: 'mod',
  alt: 'alt',
  option: 'alt',
  shift: 'shift',
};

function aliasKey(key: string): string {
  const lower = key.toLowerCase();
  return keyAliases[lower] ?? lower;
}

function compose(mod: boolean, alt: boolean, shift: boolean, key: string): string {
  const shiftKept = shift && key !== 'plus' && key !== '/';
  return (mod ? 'mod+' : '') + (alt ? 'alt+' : '') + (shiftKept ? 'shift+' : '') + key;
}

function splitCombo(combo: string): string[] {
  // "Mod++" and "Mod+Alt+-" end with the key itself after the last "+".
  const parts = combo.split('+');
  if (combo.endsWith('++')) return [...parts.slice(0, -2), '+'];
  return parts;
}

/** The normal form of a combination text. */
export function normalizeCombo(combo: string): string {
  const parts = splitCombo(combo);
  const key = aliasKey(parts[parts.length - 1] ?? '');
  const mods = new Set(parts.slice(0, -1).map((p) => modifierNames[p.toLowerCase()]));
  return compose(mods.has('mod'), mods.has('alt'), mods.has('shift'), key);
}

export interface KeyLike {
  key: string;
  code: string;
  ctrlKey: boolean;
  metaKey: boolean;
  altKey: boolean;
  shiftKey: boolean;
}

const codeKeys: Record<string, string> = {
  BracketRight: ']',
  BracketLeft: '[',
  NumpadAdd: 'plus',
  NumpadSubtract: 'minus',
  Slash: '/',
  Backquote: '`',
};

/** The normal form of a key event. */
export function eventCombo(event: KeyLike): string {
  const digit = /^(?:Digit|Numpad)([0-9])$/.exec(event.code);
  const letter = /^Key([A-Z])$/.exec(event.code);
  const key = digit
    ? digit[1]!
    : (codeKeys[event.code] ??
      (event.altKey && letter ? letter[1]!.toLowerCase() : aliasKey(event.key)));
  return compose(event.ctrlKey || event.metaKey, event.altKey, event.shiftKey, key);
}

export function isApple(platformName: string): boolean {
  return /Mac|iPhone|iPad/.test(platformName);
}

const keyNames: Record<string, Record<string, string>> = {
  de: {
    ctrl: 'Strg',
    shift: 'Umschalt',
    delete: 'Entf',
    enter: 'Eingabe',
    space: 'Leertaste',
    backspace: 'Rücktaste',
    insert: 'Einfg',
    home: 'Pos1',
    end: 'Ende',
    pageup: 'Bild-auf',
    pagedown: 'Bild-ab',
  },
  fr: {
    shift: 'Maj',
    delete: 'Suppr',
    enter: 'Entrée',
    esc: 'Échap',
    space: 'Espace',
    backspace: 'Retour arrière',
    insert: 'Inser',
    home: 'Origine',
    end: 'Fin',
    pageup: 'Pg.Préc',
    pagedown: 'Pg.Suiv',
  },
  es: {
    shift: 'Mayús',
    delete: 'Supr',
    enter: 'Entrar',
    space: 'Barra espaciadora',
    backspace: 'Retroceso',
    home: 'Inicio',
    end: 'Fin',
    pageup: 'Re Pág',
    pagedown: 'Av Pág',
  },
  it: {
    shift: 'Maiusc',
    delete: 'Canc',
    enter: 'Invio',
    space: 'Barra spaziatrice',
    insert: 'Ins',
    end: 'Fine',
    pageup: 'PagSu',
    pagedown: 'PagGiù',
  },
  sv: { shift: 'Skift' },
  da: { shift: 'Skift' },
  fi: { shift: 'Vaihto' },
};

const displayAliases: Record<string, string> = {
  control: 'ctrl',
  del: 'delete',
  return: 'enter',
  escape: 'esc',
  ins: 'insert',
  pgup: 'pageup',
  pgdn: 'pagedown',
};

const fixedNames: Record<string, string> = {
  ctrl: 'Ctrl',
  alt: 'Alt',
  shift: 'Shift',
  plus: '+',
  minus: '-',
  arrowleft: '←',
  arrowright: '→',
  arrowup: '↑',
  arrowdown: '↓',
};

/** A combination as users read it in the interface language. */
export function displayCombo(combo: string, language = 'en', platformName = ''): string {
  const apple = isApple(platformName);
  const names = keyNames[language.toLowerCase().split('-')[0] ?? ''] ?? {};
  return splitCombo(combo)
    .map((part) => {
      const lower = part.toLowerCase();
      if (lower === 'mod') return apple ? '⌘' : (names.ctrl ?? 'Ctrl');
      if (lower === 'alt' && apple) return '⌥';
      const name = displayAliases[lower] ?? lower;
      const shown = names[name] ?? fixedNames[name];
      if (shown) return shown;
      if (part === '+') return '+';
      return [...part].length === 1 ? part.toUpperCase() : part;
    })
    .join('+');
}

/** The key event a control raises to stand for a shortcut. */
export function syntheticKey(combo: string): KeyboardEventInit {
  const parts = splitCombo(combo);
  const mods = new Set(parts.slice(0, -1).map((p) => modifierNames[p.toLowerCase()]));
  const raw = parts[parts.length - 1] ?? '';
  const name = aliasKey(raw);
  const shift = mods.has('shift');
  const fixed: Record<string, [string, string]> = {
    '/': ['/', 'Slash'],
    plus: ['+', 'Equal'],
    minus: ['-', 'Minus'],
    space: [' ', 'Space'],
    '[': ['[', 'BracketLeft'],
    ']': [']', 'BracketRight'],
  };
  let key: string;
  let code: string;
  if (fixed[name]) [key, code] = fixed[name];
  else if (/^[a-z]$/.test(name)) [key, code] = [name, 'Key' + name.toUpperCase()];
  else if (/^[0-9]$/.test(name)) [key, code] = [name, 'Digit' + name];
  else if (/^f([1-9]|1[0-2])$/.test(name)) key = code = name.toUpperCase();
  else key = code = name.charAt(0).toUpperCase() + name.slice(1);
  if (shift && [...key].length === 1) key = key.toUpperCase();
  return {
    key,
    code,
    ctrlKey: mods.has('mod'),
    altKey: mods.has('alt'),
    shiftKey: shift,
    bubbles: true,
    cancelable: true,
  };
}

/** Raises a shortcut on the window; true when a listener handled it. */
export function triggerShortcut(combo: string, target: EventTarget = window): boolean {
  return !target.dispatchEvent(new KeyboardEvent('keydown', syntheticKey(combo)));
}

export interface Shortcut {
  label: string;
  labelParams?: Record<string, number>;
  group?: string;
  inField: boolean;
  when?: (event: KeyboardEvent) => boolean;
  run?: (event: KeyboardEvent) => boolean | void;
}

const fieldSelector =
  'input, textarea, select, [contenteditable=""], [contenteditable="true"], [role="menu"], [role="dialog"], nav';

/** Tries the table's entries in order; true when one handled the event. */
export function matchShortcut(table: [string, Shortcut][], event: KeyboardEvent): boolean {
  if (event.defaultPrevented || event.isComposing) return false;
  const combo = eventCombo(event);
  const target = event.target instanceof Element ? event.target : null;
  let inField: boolean | null = null;
  for (const [text, entry] of table) {
    if (!entry.run || normalizeCombo(text) !== combo) continue;
    if (!entry.inField) {
      // The document itself is not a field: its shortcuts are the point.
      const field = target?.closest(fieldSelector);
      inField ??= field != null && !field.classList.contains('tiptap-content');
      if (inField) continue;
    }
    if (entry.when && !entry.when(event)) continue;
    if (entry.run(event) === false) continue;
    event.preventDefault();
    return true;
  }
  return false;
}
