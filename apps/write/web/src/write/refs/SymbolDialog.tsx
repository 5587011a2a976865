// The Symbol dialog: a grid of characters by subset or search, with names,
// codes and the recently used symbols, and the special characters. It stays
// open after inserting.
import { useState, useSyncExternalStore } from 'react';
import type { EditorView } from '@tiptap/pm/view';
import { TabStrip } from '../../app/controls/dialog';
import { ChoiceRow, DialogForm, TextRow } from '../../app/controls/form';
import { fontChoices } from '../../app/controls/units';
import { useTranslate } from '../../app/i18n/react';
import type { Props } from './dialogParts';
import {
  charName,
  charOfCode,
  codeOf,
  drawnSpecial,
  readRecent,
  rememberSymbol,
  searchSymbols,
  SPECIALS,
  SUBSETS,
  subsetOf,
} from './symbols';

/** Inserts a character at the selection, in a font when given, keeping the typing formatting. */
export function insertSymbol(view: EditorView, ch: string, font: string | null): void {
  const { state } = view;
  const pending = state.storedMarks ?? state.selection.$from.marks();
  let marks = pending;
  if (font) {
    const type = state.schema.marks.textStyle!;
    const current = pending.find((m) => m.type === type)?.attrs ?? {};
    const attrs = { font: null, size: null, color: null, highlight: null, extra: null, ...current };
    marks = type.create({ ...attrs, font: { kind: 'named', value: font } }).addToSet(pending);
  }
  const tr = state.tr.replaceSelectionWith(state.schema.text(ch, marks), false);
  view.dispatch(tr.setStoredMarks(pending));
  view.focus();
}

export function SymbolForm({ editor, features, onClose }: Props) {
  const t = useTranslate();
  const { ui } = features;
  const tab =
    useSyncExternalStore(ui.subscribe, () => ui.getState().symbolTab) === 'special'
      ? 'special'
      : 'symbols';
  const [font, setFont] = useState('');
  const [subset, setSubset] = useState('latin1');
  const [search, setSearch] = useState('');
  const [selected, setSelected] = useState<string | null>(null);
  const [code, setCode] = useState('');
  const [special, setSpecial] = useState(0);
  const [recent, setRecent] = useState(readRecent);
  const found = searchSymbols(search);
  const chars = found ?? SUBSETS.find((s) => s.id === subset)!.chars;
  const select = (ch: string) => {
    setSelected(ch);
    setCode(codeOf(ch));
    const holder = subsetOf(ch);
    if (!search.trim() && holder) setSubset(holder);
  };
  const insert = (ch: string | null, inFont: boolean) => {
    if (!ch) return;
    setRecent(rememberSymbol(ch));
    insertSymbol(editor.view, ch, inFont && font ? font : null);
  };
  const specialEntry = SPECIALS.find((s) => s.char === selected);
  const name = selected ? charName(selected) : null;
  const chosen = tab === 'symbols' ? selected : SPECIALS[special]!.char;
  return (
    <DialogForm
      className={null}
      valid={chosen !== null}
      confirmLabel={t('write.symbol.insert')}
      cancelLabel={t('common.close')}
      testId="symbol-insert"
      onClose={onClose}
      onSubmit={() => insert(chosen, tab === 'symbols')}
    >
      <TabStrip
        tabs={[
          ['symbols', t('write.symbol.tabSymbols')],
          ['special', t('write.symbol.tabSpecial')],
        ]}
        value={tab}
        label={t('write.symbol.title')}
        onChange={(id) => ui.set({ symbolTab: id })}
      />
      {tab === 'symbols' ? (
        <>
          <div className="fny-symbol-top">
            <ChoiceRow
              label={t('write.w5.symbolFont')}
              value={font}
              options={[['', t('write.w5.normalText')], ...fontChoices.map((f) => [f, f] as const)]}
              onChange={setFont}
            />
            <ChoiceRow
              label={t('write.symbol.subset')}
              value={subset}
              disabled={!!search.trim()}
              options={SUBSETS.map((s) => [s.id, t('write.symbol.subset.' + s.id)] as const)}
              onChange={setSubset}
            />
          </div>
          <input
            type="search"
            className="fny-symbol-search"
            aria-label={t('write.symbol.search')}
            placeholder={t('write.symbol.search')}
            value={search}
            onChange={(e) => setSearch(e.target.value)}
          />
          <div
            className="fny-symbol-grid"
            role="grid"
            aria-label={t('write.symbol.grid')}
            data-testid="symbol-grid"
            style={font ? { fontFamily: font } : undefined}
          >
            {chars.map((ch) => {
              const n = charName(ch);
              return (
                <button
                  key={ch}
                  type="button"
                  className="fny-symbol-cell"
                  title={`${n ?? ''} (U+${codeOf(ch)})`}
                  aria-label={n ?? 'U+' + codeOf(ch)}
                  aria-pressed={ch === selected}
                  onClick={() => select(ch)}
                  onDoubleClick={() => insert(ch, true)}
                >
                  {ch}
                </button>
              );
            })}
          </div>
          <div className="fny-field-label">{t('write.symbol.recent')}</div>
          <div className="fny-symbol-recent">
            {recent.map((ch) => (
              <button key={ch} type="button" className="fny-symbol-cell" onClick={() => select(ch)}>
                {ch}
              </button>
            ))}
          </div>
          <div className="fny-symbol-info">
            <span data-testid="symbol-name">{name ?? '—'}</span>
            {specialEntry?.shortcut && (
              <span data-testid="symbol-shortcut">
                {t('write.w5.shortcutKey', { keys: specialEntry.shortcut })}
              </span>
            )}
            <TextRow
              label={t('write.symbol.code')}
              value={code}
              onChange={(text) => {
                setCode(text);
                const ch = charOfCode(text);
                if (ch) {
                  setSelected(ch);
                  const holder = subsetOf(ch);
                  if (!search.trim() && holder) setSubset(holder);
                }
              }}
            />
          </div>
        </>
      ) : (
        <div
          role="listbox"
          aria-label={t('write.symbol.tabSpecial')}
          className="fny-ref-list fny-symbol-special"
        >
          {SPECIALS.map((s, i) => (
            <div
              key={s.key}
              role="option"
              aria-selected={i === special}
              className={'fny-ref-list-item' + (i === special ? ' fny-ref-list-on' : '')}
              onClick={() => setSpecial(i)}
              onDoubleClick={() => insert(s.char, false)}
            >
              <span className="fny-symbol-drawn">{drawnSpecial(s.char)}</span>
              <span>{t('write.special.' + s.key)}</span>
              <span className="fny-symbol-keys">{s.shortcut}</span>
            </div>
          ))}
        </div>
      )}
    </DialogForm>
  );
}
