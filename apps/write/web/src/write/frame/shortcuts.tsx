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
import { traceStart } from '../../app/bridge';
import { useLanguage, useTranslate } from '../../app/i18n/react';
import { useCompact } from '../../app/controls/compact';
import { displayCombo, matchShortcut, type Shortcut } from '../../app/controls/keys';
import { SheetDialog } from '../../app/controls/sheets';
import { ButtonRow, DialogButton } from '../../app/controls/form';
import type { SyncController } from '../sync/controller';
import type { WriteFeatures } from '../features/features';
import { keymap } from './keymap';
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
  const entry = (
    label: string,
    group: string,
    run?: Shortcut['run'],
    inField = true,
  ): Shortcut => ({
    label,
    group,
    inField,
    run,
  });
  return [
    [
      'Mod+]',
      entry(
        'write.sc.growFont1',
        'sc.format',
        size((s) => sizeByPoint(s, 1)),
      ),
    ],
    [
      'Mod+[',
      entry(
        'write.sc.shrinkFont1',
        'sc.format',
        size((s) => sizeByPoint(s, -1)),
      ),
    ],
    [
      'Mod+Shift+>',
      entry(
        'write.sc.growFont',
        'sc.format',
        size((s) => sizeByStep(s, 1)),
      ),
    ],
    [
      'Mod+Shift+<',
      entry(
        'write.sc.shrinkFont',
        'sc.format',
        size((s) => sizeByStep(s, -1)),
      ),
    ],
    ['Mod+Shift+K', entry('write.sc.smallCaps', 'sc.format', bound('toggleSmallCaps'))],
    ['Mod+Shift+A', entry('write.sc.allCaps', 'sc.format', bound('toggleAllCaps'))],
    ['Mod+Shift+D', entry('write.sc.doubleUnderline', 'sc.format', bound('toggleDoubleUnderline'))],
    ['Mod+Shift+W', entry('write.sc.wordUnderline', 'sc.format', bound('toggleWordsUnderline'))],
    [
      'Shift+F3',
      entry(
        'write.sc.cycleCase',
        'sc.format',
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
    ['Mod+T', entry('write.sc.hanging', 'group.paragraph', bound('increaseHangingIndent'))],
    [
      'Mod+Shift+T',
      entry('write.sc.reduceHanging', 'group.paragraph', bound('decreaseHangingIndent')),
    ],
    [
      'Mod+Q',
      entry('write.sc.removeParagraph', 'group.paragraph', bound('removeParagraphFormatting')),
    ],
    [
      'Mod+Shift+N',
      entry(
        'write.sc.normalStyle',
        'write.styles',
        withView((v) => void applyParagraphStyle(v, 'Normal')),
      ),
    ],
    ['Mod+N', entry('write.sc.newDoc', 'sc.file')],
    ['Mod+O', entry('cmd.open', 'sc.file')],
    ['Mod+W', entry('cmd.closeWindow', 'sc.file')],
    ['Mod+S', entry('cmd.save', 'sc.file')],
    ['F12', entry('cmd.saveAs', 'sc.file')],
    ['Mod+Shift+S', entry('write.styles.applyStyles', 'write.styles', bound('focusApplyStyles'))],
    ['Mod+Alt+Shift+S', entry('write.styles.pane', 'write.styles', bound('toggleStylesPane'))],
    ['Shift+F1', entry('write.reveal.title', 'write.styles', bound('toggleRevealFormatting'))],
    [
      'Mod+P',
      entry('sc.printTip', 'sc.file', () => {
        window.dispatchEvent(
          new CustomEvent('fennory:open-backstage', { detail: 'print', cancelable: true }),
        );
      }),
    ],
    ['Mod+/', entry('shortcuts.title', 'shortcuts.general', () => openHelp())],
    ['Mod+F', entry('cmd.findReplace', 'sc.edit', bound('openFind'))],
    ['Mod+H', entry('cmd.replace', 'sc.edit', bound('openReplace'))],
    ['Mod+Shift+C', entry('write.sc.copyFormat', 'sc.format', bound('copyFormat'))],
    ['Mod+Shift+V', entry('write.sc.pasteFormat', 'sc.format', bound('pasteFormat'))],
    ['Mod+1', entry('write.sc.single', 'group.paragraph', bound('lineSpacing1'))],
    ['Mod+2', entry('write.sc.double', 'group.paragraph', bound('lineSpacing2'))],
    ['Mod+5', entry('write.sc.onePointFive', 'group.paragraph', bound('lineSpacing1.5'))],
    [
      'Mod+0',
      entry(
        'write.sc.space12',
        'group.paragraph',
        withView((v) => toggleSpaceBefore(v)),
      ),
    ],
    [
      'Mod+M',
      entry(
        'list.indent',
        'group.paragraph',
        withView((v) => void indent(v, 1)),
      ),
    ],
    [
      'Mod+Shift+M',
      entry(
        'list.outdent',
        'group.paragraph',
        withView((v) => void indent(v, -1)),
      ),
    ],
    ['Mod+E', entry('write.sc.center', 'group.paragraph', align('center'))],
    ['Mod+L', entry('fmt.alignLeft', 'group.paragraph', align('left'))],
    ['Mod+R', entry('fmt.alignRight', 'group.paragraph', align('right'))],
    ['Mod+J', entry('write.justify', 'group.paragraph', align('justify'))],
    [
      'Mod+Shift+L',
      entry(
        'list.bullet',
        'group.paragraph',
        withView((_v, e) => e.chain().focus().toggleBulletList().run()),
      ),
    ],
    ...[1, 2, 3].map((level): [string, Shortcut] => [
      `Mod+Alt+${level}`,
      {
        ...entry('write.style.heading', 'group.paragraph', bound(`toggleHeading${level}`)),
        labelParams: { n: level },
      },
    ]),
    ['Mod+Alt+F', entry('write.insertFootnote', 'write.footnotes', bound('insertFootnote'))],
    ['Mod+Alt+D', entry('write.insertEndnote', 'write.footnotes', bound('insertEndnote'))],
    ['Mod+Alt+M', entry('write.comments.new', 'write.comments.title', bound('newComment'), false)],
    // Carried out by the editor, the find bar and the editing features.
    ...(
      [
        ['Mod+Z', 'cmd.undo', 'sc.edit'],
        ['Mod+Y', 'cmd.redo', 'sc.edit'],
        ['Mod+Shift+Z', 'cmd.redo', 'sc.edit'],
        ['Mod+B', 'fmt.bold', 'sc.format'],
        ['Mod+I', 'fmt.italic', 'sc.format'],
        ['Mod+U', 'fmt.underline', 'sc.format'],
        ['Mod+=', 'write.subscript', 'sc.format'],
        ['Mod+Shift+=', 'write.superscript', 'sc.format'],
        ['Mod+Space', 'write.sc.clearChar', 'sc.format'],
        ['Mod+Enter', 'write.pageBreak', 'sc.edit'],
        ['Shift+Enter', 'write.lineBreak', 'sc.edit'],
        ['Tab', 'write.sc.nextCell', 'write.tables'],
        ['Shift+Tab', 'write.sc.prevCell', 'write.tables'],
        ['Mod+Shift+Enter', 'write.w5.splitTable', 'write.tables'],
        ['Mod+Alt+-', 'write.special.emDash', 'write.w5.specialChars'],
        ['Mod+Num -', 'write.special.enDash', 'write.w5.specialChars'],
        ['Mod+Shift+Space', 'write.special.nbSpace', 'write.w5.specialChars'],
        ['Mod+Shift+-', 'write.special.nbHyphen', 'write.w5.specialChars'],
        ['Mod+-', 'write.special.softHyphen', 'write.w5.specialChars'],
        ['Mod+Alt+C', 'write.special.copyright', 'write.w5.specialChars'],
        ['Mod+Alt+R', 'write.special.registered', 'write.w5.specialChars'],
        ['Mod+Alt+T', 'write.special.trademark', 'write.w5.specialChars'],
        ['Mod+Alt+.', 'write.special.ellipsis', 'write.w5.specialChars'],
        ['Enter', 'write.sc.findNext', 'sc.edit'],
        ['Escape', 'write.sc.stop', 'sc.edit'],
        ['Mod+K', 'write.link.title', 'write.links'],
        ['Mod+G', 'write.goTo.title', 'write.links'],
        ['F5', 'write.goTo.title', 'write.links'],
        ['F9', 'write.updateFields', 'write.links'],
        ['Alt+F9', 'write.fields.toggleAllCodes', 'write.links'],
        ['Shift+F9', 'write.fields.toggleCodes', 'write.links'],
        ['Mod+F11', 'write.fields.lock', 'write.links'],
        ['Mod+Shift+F11', 'write.fields.unlock', 'write.links'],
      ] as const
    ).map(([combo, label, name]): [string, Shortcut] => [combo, entry(label, name)]),
  ];
}

export function useGlobalShortcuts(table: [string, Shortcut][]): void {
  const latest = useRef(table);
  latest.current = table;
  useEffect(() => {
    const onKey = (event: KeyboardEvent) => {
      if (matchShortcut(latest.current, event)) traceStart('shortcut run', event.key);
    };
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
      const group = t(e.group ?? 'shortcuts.general');
      if (!out.has(group)) out.set(group, []);
      out
        .get(group)!
        .push([displayCombo(combo, language, navigator.platform), t(e.label, e.labelParams)]);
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
        <ButtonRow>
          <DialogButton onClick={onClose}>{t('common.close')}</DialogButton>
        </ButtonRow>
      </div>
    </div>
  );
}
