// The window's shortcut table and its help dialog. Entries run operations of
// the editor; an entry that cannot act (no editor, nothing to change)
// returns false so that the key reaches the editor and the browser unchanged.
// Keys the editor's keymap binds run the same binding here, so that they also
// act while the focus is outside the document; inside it the editor takes
// them first. The file keys stay with the file commands, and the entries
// without an action are listed for the help dialog only. Labels and groups
// are catalogue keys.
import { useEffect, useRef, useState } from 'react';
import type { Editor } from '@tiptap/core';
import { useLanguage, useTranslate } from '../../app/i18n/react';
import { useCompact } from '../../app/controls/compact';
import { displayCombo, matchShortcut, type Shortcut } from '../../app/controls/keys';
import { SheetDialog } from '../../app/controls/sheets';
import type { SyncController } from '../sync/controller';
import type { WriteFeatures } from '../features/features';
import { keymap } from '../features/keymap';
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
  features: WriteFeatures,
  openHelp: () => void,
): [string, Shortcut][] {
  const withView = (op: (view: Editor['view'], e: Editor) => boolean | void) => () => {
    const e = editor();
    if (!e) return false;
    return op(e.view, e) !== false;
  };
  const bound = (action: string) => {
    const binding = keymap.find((b) => b.action === action);
    if (!binding?.run) throw new Error(`no key binding "${action}"`);
    const run = binding.run;
    return withView((_v, e) => run(e, features));
  };
  const size = (next: (s: number) => number) => withView((v) => changeFontSize(v, next));
  const align = (value: string) => withView((v) => void setAlignment(v, value));
  const group = (name: string) => 'shortcut.group.' + name;
  const entry = (label: string, name: string, run?: Shortcut['run'], inField = true): Shortcut => ({
    label: 'shortcut.' + label,
    group: group(name),
    inField,
    run,
  });
  return [
    [
      'Mod+]',
      entry(
        'fontLarger',
        'format',
        size((s) => sizeByPoint(s, 1)),
      ),
    ],
    [
      'Mod+[',
      entry(
        'fontSmaller',
        'format',
        size((s) => sizeByPoint(s, -1)),
      ),
    ],
    [
      'Mod+Shift+>',
      entry(
        'growFont',
        'format',
        size((s) => sizeByStep(s, 1)),
      ),
    ],
    [
      'Mod+Shift+<',
      entry(
        'shrinkFont',
        'format',
        size((s) => sizeByStep(s, -1)),
      ),
    ],
    ['Mod+Shift+K', entry('smallCaps', 'format', bound('toggleSmallCaps'))],
    ['Mod+Shift+A', entry('allCaps', 'format', bound('toggleAllCaps'))],
    ['Mod+Shift+D', entry('doubleUnderline', 'format', bound('toggleDoubleUnderline'))],
    ['Mod+Shift+W', entry('wordsUnderline', 'format', bound('toggleWordsUnderline'))],
    [
      'Shift+F3',
      entry(
        'changeCase',
        'format',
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
    ['Mod+T', entry('hangingIndent', 'paragraph', bound('increaseHangingIndent'))],
    ['Mod+Shift+T', entry('reduceHanging', 'paragraph', bound('decreaseHangingIndent'))],
    ['Mod+Q', entry('removeParagraph', 'paragraph', bound('removeParagraphFormatting'))],
    [
      'Mod+Shift+N',
      entry(
        'normalStyle',
        'styles',
        withView((v) => void applyParagraphStyle(v, 'Normal')),
      ),
    ],
    ['Mod+N', entry('newDocument', 'file')],
    ['Mod+O', entry('open', 'file')],
    ['Mod+W', entry('closeWindow', 'file')],
    ['Mod+S', entry('save', 'file')],
    ['F12', entry('saveAs', 'file')],
    ['Mod+Shift+S', entry('applyStyles', 'styles', bound('focusApplyStyles'))],
    ['Mod+Alt+Shift+S', entry('stylesPane', 'styles', bound('toggleStylesPane'))],
    ['Shift+F1', entry('revealFormatting', 'styles', bound('toggleRevealFormatting'))],
    [
      'Mod+P',
      entry('print', 'file', () => {
        window.dispatchEvent(
          new CustomEvent('fennory:open-backstage', { detail: 'print', cancelable: true }),
        );
      }),
    ],
    ['Mod+/', entry('help', 'general', () => openHelp())],
    ['Mod+F', entry('find', 'edit', bound('openFind'))],
    ['Mod+H', entry('replace', 'edit', bound('openReplace'))],
    ['Mod+Shift+C', entry('copyFormat', 'format', bound('copyFormat'))],
    ['Mod+Shift+V', entry('pasteFormat', 'format', bound('pasteFormat'))],
    ['Mod+1', entry('singleSpacing', 'paragraph', bound('lineSpacing1'))],
    ['Mod+2', entry('doubleSpacing', 'paragraph', bound('lineSpacing2'))],
    ['Mod+5', entry('oneHalfSpacing', 'paragraph', bound('lineSpacing1.5'))],
    [
      'Mod+0',
      entry(
        'spaceBefore',
        'paragraph',
        withView((v) => toggleSpaceBefore(v)),
      ),
    ],
    [
      'Mod+M',
      entry(
        'increaseIndent',
        'paragraph',
        withView((v) => void indent(v, 1)),
      ),
    ],
    [
      'Mod+Shift+M',
      entry(
        'decreaseIndent',
        'paragraph',
        withView((v) => void indent(v, -1)),
      ),
    ],
    ['Mod+E', entry('center', 'paragraph', align('center'))],
    ['Mod+L', entry('alignLeft', 'paragraph', align('left'))],
    ['Mod+R', entry('alignRight', 'paragraph', align('right'))],
    ['Mod+J', entry('justify', 'paragraph', align('justify'))],
    [
      'Mod+Shift+L',
      entry(
        'bulletList',
        'paragraph',
        withView((_v, e) => e.chain().focus().toggleBulletList().run()),
      ),
    ],
    ...[1, 2, 3].map((level): [string, Shortcut] => [
      `Mod+Alt+${level}`,
      entry(`heading${level}`, 'paragraph', bound(`toggleHeading${level}`)),
    ]),
    ['Mod+Alt+F', entry('footnote', 'footnotes', bound('insertFootnote'))],
    ['Mod+Alt+D', entry('endnote', 'footnotes', bound('insertEndnote'))],
    ['Mod+Alt+M', entry('newComment', 'comments', bound('newComment'), false)],
    // Carried out by the editor, the find bar and the editing features.
    ...(
      [
        ['Mod+Z', 'undo', 'edit'],
        ['Mod+Y', 'redo', 'edit'],
        ['Mod+Shift+Z', 'redo', 'edit'],
        ['Mod+B', 'bold', 'format'],
        ['Mod+I', 'italic', 'format'],
        ['Mod+U', 'underline', 'format'],
        ['Mod+=', 'subscript', 'format'],
        ['Mod+Shift+=', 'superscript', 'format'],
        ['Mod+Space', 'clearCharacter', 'format'],
        ['Mod+Enter', 'pageBreak', 'edit'],
        ['Shift+Enter', 'lineBreak', 'edit'],
        ['Tab', 'nextCell', 'tables'],
        ['Shift+Tab', 'previousCell', 'tables'],
        ['Mod+Shift+Enter', 'splitTable', 'tables'],
        ['Mod+Alt+-', 'emDash', 'special'],
        ['Mod+Num -', 'enDash', 'special'],
        ['Mod+Shift+Space', 'nonbreakingSpace', 'special'],
        ['Mod+Shift+-', 'nonbreakingHyphen', 'special'],
        ['Mod+-', 'optionalHyphen', 'special'],
        ['Mod+Alt+C', 'copyright', 'special'],
        ['Mod+Alt+R', 'registered', 'special'],
        ['Mod+Alt+T', 'trademark', 'special'],
        ['Mod+Alt+.', 'ellipsis', 'special'],
        ['Enter', 'findNext', 'edit'],
        ['Escape', 'escape', 'edit'],
        ['Mod+K', 'hyperlink', 'links'],
        ['Mod+G', 'goTo', 'links'],
        ['F5', 'goTo', 'links'],
        ['F9', 'updateFields', 'links'],
        ['Alt+F9', 'allFieldCodes', 'links'],
        ['Shift+F9', 'fieldCodes', 'links'],
        ['Mod+F11', 'lockFields', 'links'],
        ['Mod+Shift+F11', 'unlockFields', 'links'],
      ] as const
    ).map(([combo, label, name]): [string, Shortcut] => [combo, entry(label, name)]),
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
      const group = t(e.group ?? 'shortcut.group.general');
      if (!out.has(group)) out.set(group, []);
      out.get(group)!.push([displayCombo(combo, language, navigator.platform), t(e.label)]);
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
