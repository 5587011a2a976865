// The window's shortcut table and its help dialog. Entries run operations of
// the editor; an entry that cannot act (no editor, nothing to change)
// returns false so that the key reaches the editor and the browser unchanged.
// File shortcuts (new, open, save) stay with the file commands.
import { useEffect, useRef, useState } from 'react';
import type { Editor } from '@tiptap/core';
import { useLanguage, useTranslate } from '../../app/i18n/react';
import { useCompact } from '../../app/controls/compact';
import { displayCombo, matchShortcut, type Shortcut } from '../../app/controls/keys';
import { SheetDialog } from '../../app/controls/sheets';
import type { SyncController } from '../sync/controller';
import { applyParagraphStyle, indent, setAlignment } from '../editor/operations';
import {
  changeCaseCommand,
  changeFontSize,
  nextCase,
  sizeByPoint,
  sizeByStep,
  toggleSpaceBefore,
} from '../styles/directFormatting';

export function shortcutTable(
  editor: () => Editor | null,
  controller: SyncController,
  openHelp: () => void,
): [string, Shortcut][] {
  const withView = (op: (view: Editor['view'], e: Editor) => boolean | void) => () => {
    const e = editor();
    if (!e) return false;
    return op(e.view, e) !== false;
  };
  const size = (next: (s: number) => number) => withView((v) => changeFontSize(v, next));
  const align = (value: string) => withView((v) => void setAlignment(v, value));
  const style = (name: string) => withView((v) => void applyParagraphStyle(v, name));
  const entry = (label: string, group: string, run?: Shortcut['run']): Shortcut => ({
    label,
    group,
    inField: true,
    run,
  });
  return [
    [
      'Mod+]',
      entry(
        'Font size 1 pt larger',
        'Format',
        size((s) => sizeByPoint(s, 1)),
      ),
    ],
    [
      'Mod+[',
      entry(
        'Font size 1 pt smaller',
        'Format',
        size((s) => sizeByPoint(s, -1)),
      ),
    ],
    [
      'Mod+Shift+>',
      entry(
        'Grow font (next size)',
        'Format',
        size((s) => sizeByStep(s, 1)),
      ),
    ],
    [
      'Mod+Shift+<',
      entry(
        'Shrink font (previous size)',
        'Format',
        size((s) => sizeByStep(s, -1)),
      ),
    ],
    [
      'Shift+F3',
      entry(
        'Change case (lowercase, Capitalize Each Word, UPPERCASE)',
        'Format',
        withView((v) => {
          const { state } = v;
          const { from, to, empty } = state.selection;
          const text = empty
            ? state.selection.$from.parent.textContent
            : state.doc.textBetween(from, to, ' ');
          const mode = nextCase(text);
          const command = mode && changeCaseCommand(state, mode);
          if (!command) return false;
          void controller.run(command);
        }),
      ),
    ],
    ['Mod+Shift+N', entry('Normal style', 'Styles', style('Normal'))],
    [
      'Mod+P',
      entry('Print (File › Print: settings and preview)', 'File', () => {
        window.dispatchEvent(
          new CustomEvent('fennory:open-backstage', { detail: 'print', cancelable: true }),
        );
      }),
    ],
    ['Mod+/', entry('Keyboard shortcuts', 'General', () => openHelp())],
    [
      'Mod+0',
      entry(
        'Add/remove 12 pt space before',
        'Paragraph',
        withView((v) => toggleSpaceBefore(v)),
      ),
    ],
    [
      'Mod+M',
      entry(
        'Increase indent',
        'Paragraph',
        withView((v) => void indent(v, 1)),
      ),
    ],
    [
      'Mod+Shift+M',
      entry(
        'Decrease indent',
        'Paragraph',
        withView((v) => void indent(v, -1)),
      ),
    ],
    ['Mod+E', entry('Center', 'Paragraph', align('center'))],
    ['Mod+L', entry('Align left', 'Paragraph', align('left'))],
    ['Mod+R', entry('Align right', 'Paragraph', align('right'))],
    ['Mod+J', entry('Justify', 'Paragraph', align('justify'))],
    ['Mod+Alt+1', entry('Heading 1', 'Paragraph', style('Heading1'))],
    ['Mod+Alt+2', entry('Heading 2', 'Paragraph', style('Heading2'))],
    ['Mod+Alt+3', entry('Heading 3', 'Paragraph', style('Heading3'))],
    // Carried out by the editor; listed for the help dialog.
    ['Mod+Z', entry('Undo', 'Edit')],
    ['Mod+Y', entry('Redo', 'Edit')],
    ['Mod+B', entry('Bold', 'Format')],
    ['Mod+I', entry('Italic', 'Format')],
    ['Mod+U', entry('Underline', 'Format')],
    ['Shift+Enter', entry('Line break', 'Edit')],
  ];
}

export function useGlobalShortcuts(table: [string, Shortcut][]): void {
  const latest = useRef(table);
  latest.current = table;
  useEffect(() => {
    const onKey = (event: KeyboardEvent) => void matchShortcut(latest.current, event);
    window.addEventListener('keydown', onKey);
    return () => window.removeEventListener('keydown', onKey);
  }, []);
}

export function ShortcutHelp({
  table,
  onClose,
}: {
  table: [string, Shortcut][];
  onClose: () => void;
}) {
  const t = useTranslate();
  const language = useLanguage();
  const panel = useRef<HTMLDivElement>(null);
  const [groups] = useState(() => {
    const out = new Map<string, [string, string][]>();
    for (const [combo, e] of table) {
      const group = e.group ?? 'General';
      if (!out.has(group)) out.set(group, []);
      out.get(group)!.push([displayCombo(combo, language, navigator.platform), e.label]);
    }
    return [...out];
  });
  const compact = useCompact();
  useEffect(() => panel.current?.querySelector('button')?.focus(), []);
  const list = (
    <div className="fny-shortcuts-list">
      {groups.map(([group, rows]) => (
        <section key={group}>
          <h3>{group}</h3>
          <dl>
            {rows.map(([keys, label]) => (
              <div key={keys + label} className="fny-shortcut-row">
                <dt>
                  <kbd>{keys}</kbd>
                </dt>
                <dd>{label}</dd>
              </div>
            ))}
          </dl>
        </section>
      ))}
    </div>
  );
  if (compact)
    return (
      <SheetDialog label={t('shortcuts.title')} testId="dialog-sheet" onClose={onClose}>
        <div className="fny-shortcuts">
          <h2>{t('shortcuts.title')}</h2>
          {list}
        </div>
      </SheetDialog>
    );
  return (
    <div className="fny-modal-backdrop">
      <div
        ref={panel}
        className="fny-dialog fny-shortcuts"
        role="dialog"
        aria-modal="true"
        aria-labelledby="fny-shortcuts-title"
        onKeyDown={(e) => {
          if (e.key === 'Escape') {
            e.stopPropagation();
            onClose();
          }
        }}
      >
        <h2 id="fny-shortcuts-title">{t('shortcuts.title')}</h2>
        {list}
        <div className="fny-dialog-buttons">
          <button type="button" onClick={onClose}>
            {t('common.close')}
          </button>
        </div>
      </div>
    </div>
  );
}
