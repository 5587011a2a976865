// The editor's own keys, as one table: each entry names what its keys do
// and either does it or names the feature still to come that will. A key of
// a feature not built yet is left to the editor's defaults until then.
import type { Editor } from '@tiptap/core';
import type { EditorState } from '@tiptap/pm/state';
import { translate } from '../../app/i18n/translator';
import { styleOf, toggleHeading } from '../editor/operations';
import { styleById } from '../styles/resolve';
import { revealCaretAfterKey } from '../editor/scrollInFrame';
import { clearFormattingCommand, toggleRun, toggleVerticalAlign } from '../styles/directFormatting';
import type { DialogId } from '../features/dialogIds';
import {
  backspaceIndent,
  changeHangingIndent,
  removeParagraphFormatting,
  setLineMultiple,
} from '../styles/paragraphFormat';
import { joinTables, nextCell, splitTable } from '../table/actions';
import { newComment } from '../comments/actions';
import {
  insertField,
  lockFields,
  toggleAllCodes,
  toggleSelectedCodes,
  updateFields,
} from '../refs/fields';
import { insertNote } from '../refs/notes';
import { focusAdjustHandle, nudgeAdjustHandle, releaseAdjustHandle } from '../pictures/adjustFocus';
import { NUDGE_PX, nudgeObjects } from '../pictures/objectActions';
import type { KeyBinding, WriteFeatures } from '../features/features';

export { keyboardShortcuts, type KeyBinding, type LaterFeature } from '../features/features';

function inTable(state: EditorState): boolean {
  const $from = state.selection.$from;
  for (let d = $from.depth; d > 0; d--) if ($from.node(d).type.name === 'tableCell') return true;
  return false;
}

function inListItem(state: EditorState): boolean {
  const $from = state.selection.$from;
  return $from.depth > 1 && $from.node($from.depth - 1).type.name === 'listItem';
}

const ARROWS = [
  ['ArrowLeft', -1, 0],
  ['ArrowRight', 1, 0],
  ['ArrowUp', 0, -1],
  ['ArrowDown', 0, 1],
] as const;

/** One binding per arrow key and modifier prefix, moving `step` in that arrow's direction. */
const arrowBindings = (
  steps: [prefix: string, step: number][],
  bind: (dx: number, dy: number, step: number) => Omit<KeyBinding, 'keys'>,
): KeyBinding[] =>
  ARROWS.flatMap(([key, x, y]) =>
    steps.map(([prefix, step]) => ({ keys: [prefix + key], ...bind(x * step, y * step, step) })),
  );

const openDialog =
  (id: DialogId) =>
  (_editor: Editor, { ui }: WriteFeatures) => {
    ui.openDialog(id);
    return true;
  };

const toggleUi =
  (key: 'selectionPane' | 'revealFormatting' | 'stylesPane') =>
  (_editor: Editor, { ui }: WriteFeatures) => {
    ui.set({ [key]: !ui.getState()[key] });
    return true;
  };

export const keymap: KeyBinding[] = [
  // A selected shape's adjust handles take Tab, Escape and the arrows before the text does.
  {
    keys: ['Tab'],
    action: 'focusNextAdjustHandle',
    run: (editor) => focusAdjustHandle(editor.view, 1),
  },
  {
    keys: ['Shift-Tab'],
    action: 'focusPreviousAdjustHandle',
    run: (editor) => focusAdjustHandle(editor.view, -1),
  },
  { keys: ['Escape'], action: 'releaseAdjustHandle', run: (e) => releaseAdjustHandle(e.view) },
  // The browser moves the caret; the key only makes sure the caret is in view afterwards.
  {
    keys: ['Mod-End', 'Mod-Home'],
    action: 'revealCaret',
    run: (editor) => (revealCaretAfterKey(editor.view), false),
  },
  ...arrowBindings(
    [
      ['', 1],
      ['Shift-', 10],
    ],
    (dx, dy) => ({
      action: 'moveAdjustHandle',
      run: (editor) => nudgeAdjustHandle(editor.view, dx, dy),
    }),
  ),
  {
    keys: ['Tab'],
    action: 'insertTab',
    // Tables and lists have their own Tab.
    run: (editor) => {
      const { state } = editor;
      if (inTable(state) || inListItem(state)) return false;
      if (!state.selection.$from.parent.isTextblock) return false;
      editor.view.dispatch(state.tr.insertText('\t'));
      return true;
    },
  },
  {
    keys: ['Tab'],
    action: 'nextCell',
    run: (editor, { controller }) => nextCell(editor, controller, 1),
  },
  {
    keys: ['Shift-Tab'],
    action: 'previousCell',
    run: (editor, { controller }) => nextCell(editor, controller, -1),
  },
  ...(
    [
      ['Mod-Shift-k', 'smallCaps'],
      ['Mod-Shift-a', 'allCaps'],
      ['Mod-Shift-d', 'doubleUnderline'],
      ['Mod-Shift-w', 'wordsUnderline'],
    ] as const
  ).map(([key, toggle]): KeyBinding => ({
    keys: [key],
    action: 'toggle' + toggle.charAt(0).toUpperCase() + toggle.slice(1),
    run: (editor, features) => toggleRun(editor.view, features.styleSheet, toggle),
  })),
  ...(
    [
      ['Mod-1', 1],
      ['Mod-2', 2],
      ['Mod-5', 1.5],
    ] as const
  ).map(([key, lines]): KeyBinding => ({
    keys: [key],
    action: `lineSpacing${lines}`,
    run: (editor) => setLineMultiple(editor.view, lines),
  })),
  {
    keys: ['Mod-t'],
    action: 'increaseHangingIndent',
    run: (editor, features) => changeHangingIndent(editor.view, features.styleSheet, 1),
  },
  {
    keys: ['Mod-Shift-t'],
    action: 'decreaseHangingIndent',
    run: (editor, features) => changeHangingIndent(editor.view, features.styleSheet, -1),
  },
  {
    keys: ['Mod-q'],
    action: 'removeParagraphFormatting',
    run: (editor) => removeParagraphFormatting(editor.view),
  },
  {
    keys: ['Mod-Shift-c'],
    action: 'copyFormat',
    run: (editor, { painter }) => {
      painter.copy(editor.state, true);
      return true;
    },
  },
  {
    keys: ['Mod-Shift-v'],
    action: 'pasteFormat',
    run: (editor, { painter }) => {
      if (!painter.active) return false;
      painter.paste(editor.view);
      painter.end();
      return true;
    },
  },
  {
    keys: ['Mod-b'],
    action: 'toggleBold',
    run: (editor, features) => toggleRun(editor.view, features.styleSheet, 'bold'),
  },
  {
    keys: ['Mod-i'],
    action: 'toggleItalic',
    run: (editor, features) => toggleRun(editor.view, features.styleSheet, 'italic'),
  },
  {
    keys: ['Mod-u'],
    action: 'toggleUnderline',
    run: (editor, features) => toggleRun(editor.view, features.styleSheet, 'underline'),
  },
  ...[1, 2, 3].map((level): KeyBinding => ({
    keys: [`Mod-Alt-${level}`],
    action: `toggleHeading${level}`,
    run: (editor, { controller, styleSheet }) => {
      // The document's styles must have the heading, or the core refuses it
      // and the editor is read again; the user is told so instead.
      const style = 'Heading' + level;
      if (
        styleSheet &&
        !styleById(styleSheet, style) &&
        styleOf(editor.state.selection.$from.parent) !== style
      ) {
        controller.pushError(new Error(translate('write.style.headingMissing', { n: level })));
        return true;
      }
      return toggleHeading(editor.view, level);
    },
  })),
  {
    keys: ['Backspace', 'Delete'],
    action: 'joinTables',
    run: (editor, { controller }) => joinTables(editor, controller),
  },
  {
    keys: ['Backspace'],
    action: 'backspaceAtParagraphStart',
    run: (editor, features) => backspaceIndent(editor.view, features.styleSheet),
  },
  {
    keys: ['Mod-Shift-Enter'],
    action: 'splitTable',
    run: (editor, { controller }) => splitTable(editor, controller),
  },
  {
    keys: ['Escape'],
    action: 'endPainters',
    // The border painter first; a second Escape ends the format painter.
    run: (_editor, { ui, painter }) => {
      if (ui.getState().borderPainter) {
        ui.set({ borderPainter: false });
        return true;
      }
      if (!painter.active) return false;
      painter.end();
      return true;
    },
  },
  {
    keys: ['Mod-Enter'],
    action: 'insertPageBreak',
    run: (editor) => {
      const { state } = editor;
      if (inTable(state) || state.selection.$from.parent.type.name !== 'paragraph') return false;
      return editor.chain().insertContent({ type: 'pageBreak' }).run();
    },
  },
  {
    keys: ['Mod-Shift-s'],
    action: 'focusApplyStyles',
    run: (_editor, { ui }) => {
      ui.set({ applyStyles: true });
      return true;
    },
  },
  // Arrows move the selected floating objects; with none the caret moves as usual.
  ...arrowBindings(
    [
      ['', NUDGE_PX],
      ['Mod-', 1],
    ],
    (dx, dy, step) => ({
      action: step === 1 ? 'nudgeObjectsByPixel' : 'nudgeObjects',
      run: (editor) => nudgeObjects(editor.view, dx, dy),
    }),
  ),
  { keys: ['Alt-F10'], action: 'toggleSelectionPane', run: toggleUi('selectionPane') },
  { keys: ['Shift-F1'], action: 'toggleRevealFormatting', run: toggleUi('revealFormatting') },
  { keys: ['Mod-Alt-Shift-s'], action: 'toggleStylesPane', run: toggleUi('stylesPane') },
  {
    keys: ['Mod-Space'],
    action: 'clearCharacterFormatting',
    run: (editor, { controller }) => {
      const command = clearFormattingCommand(editor.state, false);
      if (command) void controller.run(command);
      else editor.view.dispatch(editor.state.tr.setStoredMarks([]));
      return true;
    },
  },
  {
    keys: ['Mod-Alt-f'],
    action: 'insertFootnote',
    run: (editor, { controller }) => (void insertNote(editor.view, controller, 'foot'), true),
  },
  {
    keys: ['Mod-Alt-d'],
    action: 'insertEndnote',
    run: (editor, { controller }) => (void insertNote(editor.view, controller, 'end'), true),
  },
  {
    keys: ['Mod-Alt-m'],
    action: 'newComment',
    run: (editor, { controller, ui }) => {
      newComment(editor, controller, ui);
      return true;
    },
  },
  { keys: ['Mod-k'], action: 'openLinkDialog', run: openDialog('link') },
  {
    keys: ['Mod-f'],
    action: 'openFind',
    run: (_editor, { ui }) => {
      ui.openFind(false);
      return true;
    },
  },
  {
    keys: ['Mod-h'],
    action: 'openReplace',
    run: (_editor, { ui }) => {
      ui.openFind(true);
      return true;
    },
  },
  { keys: ['Mod-g', 'F5'], action: 'openGoToDialog', run: openDialog('goTo') },
  { keys: ['Mod-d'], action: 'openFontDialog', run: openDialog('font') },
  {
    keys: ['F9'],
    action: 'updateFields',
    run: (editor, features) => (
      void updateFields(editor.view, features.controller, () => features.fieldContext()),
      true
    ),
  },
  {
    keys: ['Alt-F9'],
    action: 'toggleAllFieldCodes',
    run: (editor) => (toggleAllCodes(editor.view), true),
  },
  {
    keys: ['Shift-F9'],
    action: 'toggleFieldCodes',
    run: (editor) => toggleSelectedCodes(editor.view),
  },
  {
    keys: ['Mod-F11'],
    action: 'lockFields',
    run: (editor, { controller }) => lockFields(editor.view, controller, true),
  },
  {
    keys: ['Mod-Shift-F11'],
    action: 'unlockFields',
    run: (editor, { controller }) => lockFields(editor.view, controller, false),
  },
  {
    keys: ['Alt-Shift-d'],
    action: 'insertDateField',
    run: (editor, features) => (
      void insertField(editor.view, features.controller, () => features.fieldContext(), {
        kind: 'date',
        value: {},
      }),
      true
    ),
  },
  // Layouts report Shift+= as "+" or as "=" with Shift.
  {
    keys: ['Mod-='],
    action: 'toggleSubscript',
    run: (editor) => toggleVerticalAlign(editor, 'subscript'),
  },
  {
    keys: ['Mod-Shift-=', 'Mod-+'],
    action: 'toggleSuperscript',
    run: (editor) => toggleVerticalAlign(editor, 'superscript'),
  },
];

/** The keymap's entries that only an editor carries out (the window's shortcuts run the rest). */
const EDITOR_ONLY_FORMATTING = new Set([
  'toggleBold',
  'toggleItalic',
  'toggleUnderline',
  'toggleSubscript',
  'toggleSuperscript',
  'clearCharacterFormatting',
]);

export const textBoxKeymap = keymap.filter((b) => EDITOR_ONLY_FORMATTING.has(b.action));
