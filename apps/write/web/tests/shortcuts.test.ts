// The window's shortcut table: key names by language, matching of key events
// against the table, the events controls raise for a shortcut, and the
// status bar's warning lines.
import { describe, expect, it, vi } from 'vitest';
import {
  displayCombo,
  eventCombo,
  matchShortcut,
  normalizeCombo,
  syntheticKey,
  type Shortcut,
} from '../src/app/controls/keys';
import { shortcutTable } from '../src/write/frame/shortcuts';
import { warningLine } from '../src/write/frame/StatusBar';
import sharedEn from '../src/app/locales/en';
import sharedDe from '../src/app/locales/de';
import writeEn from '../src/write/locales/en';
import writeDe from '../src/write/locales/de';

const table = shortcutTable(
  () => null,
  {} as never,
  {} as never,
  () => undefined,
);

describe('key names shown to users', () => {
  it.each([
    ['Mod+Alt+Shift+S', 'de', 'Strg+Alt+Umschalt+S'],
    ['Mod+Delete', 'de', 'Strg+Entf'],
    ['Mod+Enter', 'de', 'Strg+Eingabe'],
    ['Mod+Space', 'de', 'Strg+Leertaste'],
    ['Shift+Backspace', 'de', 'Umschalt+Rücktaste'],
    ['Shift+Ins', 'de', 'Umschalt+Einfg'],
    ['Mod+Home', 'de', 'Strg+Pos1'],
    ['Mod+PgUp', 'de', 'Strg+Bild-auf'],
    ['Mod+PgDn', 'de', 'Strg+Bild-ab'],
    ['Esc', 'de', 'Esc'],
    ['Escape', 'fr', 'Échap'],
    ['Shift+Return', 'fr', 'Maj+Entrée'],
    ['Mod+End', 'es', 'Ctrl+Fin'],
    ['Mod+Space', 'es', 'Ctrl+Barra espaciadora'],
    ['Shift+Del', 'it', 'Maiusc+Canc'],
    ['Shift+F3', 'sv', 'Skift+F3'],
    ['Shift+F3', 'da-DK', 'Skift+F3'],
    ['Shift+F3', 'fi', 'Vaihto+F3'],
    ['Mod+Shift+Enter', 'ja', 'Ctrl+Shift+Enter'],
    ['Control+ArrowLeft', 'en', 'Ctrl+←'],
    ['Mod+Num -', 'en', 'Ctrl+Num -'],
    ['Mod+Alt+-', 'en', 'Ctrl+Alt+-'],
    ['Mod+Plus', 'en', 'Ctrl++'],
  ])('%s in %s shows %s', (combo, language, shown) =>
    expect(displayCombo(combo, language, 'Linux x86_64')).toBe(shown),
  );
  it.each([
    ['MacIntel', '⌘+⌥+Shift+S'],
    ['iPad', '⌘+⌥+Shift+S'],
    ['Win32', 'Ctrl+Alt+Shift+S'],
  ])('Mod+Alt+Shift+S on %s shows %s', (platform, shown) =>
    expect(displayCombo('Mod+Alt+Shift+S', 'en', platform)).toBe(shown),
  );
});

describe('the global shortcut table', () => {
  const globalCombos = table.filter(([, e]) => e.run).map(([c]) => c);

  it('lists its actions first, in the order of the help groups', () => {
    expect(table.slice(0, 44).map(([c]) => c)).toEqual([
      ...['Mod+]', 'Mod+[', 'Mod+Shift+>', 'Mod+Shift+<', 'Mod+Shift+K', 'Mod+Shift+A'],
      ...['Mod+Shift+D', 'Mod+Shift+W', 'Shift+F3', 'Mod+T', 'Mod+Shift+T', 'Mod+Q'],
      ...['Mod+Shift+N', 'Mod+N', 'Mod+O', 'Mod+W', 'Mod+S', 'F12', 'Mod+Shift+S'],
      ...['Mod+Alt+Shift+S', 'Shift+F1', 'Mod+P', 'Mod+/', 'Mod+F', 'Mod+H'],
      ...['Mod+Shift+C', 'Mod+Shift+V', 'Mod+1', 'Mod+2', 'Mod+5', 'Mod+0', 'Mod+M'],
      ...['Mod+Shift+M', 'Mod+E', 'Mod+L', 'Mod+R', 'Mod+J', 'Mod+Shift+L', 'Mod+Alt+1'],
      ...['Mod+Alt+2', 'Mod+Alt+3', 'Mod+Alt+F', 'Mod+Alt+D', 'Mod+Alt+M'],
    ]);
    // The file keys belong to the file commands; every other entry acts here.
    expect(
      table
        .slice(0, 44)
        .filter(([, e]) => !e.run)
        .map(([c]) => c),
    ).toEqual(['Mod+N', 'Mod+O', 'Mod+W', 'Mod+S', 'F12']);
    expect(table.slice(44).every(([, e]) => !e.run)).toBe(true);
  });

  it('has every label and group in both catalogues', () => {
    const en = { ...sharedEn, ...writeEn };
    const de = { ...sharedDe, ...writeDe };
    const keys = new Set(table.flatMap(([, e]) => [e.label, e.group!]));
    const missing = [...keys].filter((k) => !(k in en) || !(k in de));
    expect(missing).toEqual([]);
    expect(en['write.sc.cycleCase']).toBe(
      'Change case (lowercase, Capitalize Each Word, UPPERCASE)',
    );
  });

  it('has no two actions on one combination', () => {
    const normal = globalCombos.map(normalizeCombo);
    expect(new Set(normal).size).toBe(normal.length);
  });

  it.each(table.map(([combo]) => [combo]))(
    'the key a control raises for %s matches it',
    (combo) => {
      if (combo.includes('Num ')) return;
      expect(eventCombo(syntheticKey(combo) as never)).toBe(normalizeCombo(combo));
    },
  );
});

describe('matching key events', () => {
  const press = (combo: string, target: EventTarget = document.body) => {
    const event = new KeyboardEvent('keydown', syntheticKey(combo));
    target.dispatchEvent(event);
    return event;
  };
  const entries = (...list: [string, Partial<Shortcut>][]): [string, Shortcut][] =>
    list.map(([c, e]) => [c, { label: c, inField: true, ...e }]);

  it('takes the first entry that acts and stops the browser', () => {
    const first = vi.fn(() => false);
    const second = vi.fn(() => true);
    const third = vi.fn(() => true);
    const t = entries(
      ['Mod+B', { run: first }],
      ['Mod+B', { run: second }],
      ['Mod+B', { run: third }],
    );
    const event = press('Mod+B');
    expect(matchShortcut(t, event)).toBe(true);
    expect([first.mock.calls.length, second.mock.calls.length, third.mock.calls.length]).toEqual([
      1, 1, 0,
    ]);
    expect(event.defaultPrevented).toBe(true);
  });

  it('leaves a key that no entry takes to the browser', () => {
    const event = press('Mod+Shift+V');
    const t = entries(['Mod+Shift+V', { run: () => false }], ['Mod+V', { run: () => true }]);
    expect(matchShortcut(t, event)).toBe(false);
    expect(event.defaultPrevented).toBe(false);
  });

  it.each([
    ['input', false],
    ['textarea', false],
    ['select', false],
    ['[role="dialog"] span', false],
    ['nav span', false],
    ['body > div:last-child', true],
  ])('an entry not for fields, typed in %s, acts: %s', (selector, acts) => {
    document.body.innerHTML =
      '<input><textarea></textarea><select></select><div role="dialog"><span></span></div><nav><span></span></nav><div></div>';
    const target = document.body.querySelector(selector)!;
    const run = vi.fn(() => true);
    const inField = vi.fn(() => true);
    const t = entries(['Mod+Alt+M', { run, inField: false }], ['Mod+S', { run: inField }]);
    expect(matchShortcut(t, press('Mod+Alt+M', target))).toBe(acts);
    expect(matchShortcut(t, press('Mod+S', target))).toBe(true);
  });

  it('skips handled events, compositions and failed conditions', () => {
    const run = vi.fn(() => true);
    const t = entries(['Mod+F', { run, when: (e) => !e.altKey }]);
    const handled = new KeyboardEvent('keydown', { ...syntheticKey('Mod+F') });
    handled.preventDefault();
    expect(matchShortcut(t, handled)).toBe(false);
    const composing = new KeyboardEvent('keydown', { ...syntheticKey('Mod+F'), isComposing: true });
    expect(matchShortcut(t, composing)).toBe(false);
    expect(matchShortcut(t, press('Mod+Alt+F'))).toBe(false);
    expect(run).not.toHaveBeenCalled();
  });

  it('is not handled without an editor', () => {
    const event = press('Mod+E');
    expect(matchShortcut(table, event)).toBe(false);
    expect(event.defaultPrevented).toBe(false);
  });
});

describe('import warnings in the status bar', () => {
  it.each([
    [{ code: 'x.unknown', text: 'Unknown part', count: 1 }, 'Unknown part'],
    [{ code: 'x.unknown', text: 'Unknown part', count: 3 }, 'Unknown part (3×)'],
    [{ code: 'x.unknown', text: 'Unknown part' }, 'Unknown part'],
  ])('%j reads %s', (warning, line) => expect(warningLine(warning)).toBe(line));
});
