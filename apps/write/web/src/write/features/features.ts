// The word processor's features object of a window and its editor
// extension. The object sits beside the SyncController, owns the UI state
// and hooks the controller; the extension installs the editor's own keys,
// plain-text paste, the editor's attributes and the watcher that keeps the
// generated style sheet in step with the document. Refresh transactions
// change no content and stay out of the undo history.
import { Extension, type Editor } from '@tiptap/core';
import { Fragment, Slice, type Node as PMNode, type ResolvedPos } from '@tiptap/pm/model';
import { Plugin, PluginKey, type EditorState } from '@tiptap/pm/state';
import type { EditorView } from '@tiptap/pm/view';
import { localizer } from '../../app/i18n/translator';
import type { JsonObject } from '../model/types';
import type { SyncController } from '../sync/controller';
import { clearFormattingCommand, toggleRun, toggleVerticalAlign } from '../styles/directFormatting';
import { toggleHeading } from '../editor/operations';
import { reactSelection } from '../editor/reactSelection';
import {
  paragraphStyleFormatting,
  paragraphStyleOf,
  readStyleSheet,
  type StyleSheet,
} from '../styles/resolve';
import { publishStyleSheet } from '../styles/styleCss';
import { defaultStyleSet } from '../styles/styleSets';
import { UiStore, type WriteUiState } from './uiState';
import { unequalColumns } from './unequalColumns';

export class WriteFeatures {
  readonly ui: UiStore;
  editor: Editor | null = null;
  private sheetSource: unknown = undefined;
  private sheet: StyleSheet | null = null;

  constructor(
    readonly controller: SyncController,
    ui = new UiStore(),
  ) {
    this.ui = ui;
    controller.defaultStyleSet = () => defaultStyleSet() as unknown as JsonObject | null;
    // Only a laid-out print view knows its page count; the draft view has none.
    controller.saveStats = (): JsonObject => {
      const state = ui.getState();
      return state.view === 'print' && state.layout !== null ? { pages: state.pages } : {};
    };
  }

  /** The document's style sheet, read once per sheet the controller holds. */
  get styleSheet(): StyleSheet | null {
    if (this.controller.styles !== this.sheetSource) {
      this.sheetSource = this.controller.styles;
      this.sheet = readStyleSheet(this.controller.styles);
    }
    return this.sheet;
  }
}

/** The editor element's attributes under the UI state and the document's settings. */
export function editorAttributes(
  ui: WriteUiState,
  settings: JsonObject,
  language: string,
): Record<string, string> {
  return {
    'data-testid': 'editor',
    class:
      'tiptap-content min-h-full outline-none' +
      (ui.hiddenText ? ' show-hidden' : '') +
      (ui.gridlines ? '' : ' hide-gridlines'),
    spellcheck: ui.spellcheck ? 'true' : 'false',
    lang: language,
    'data-hyphenate': settings.autoHyphenation === true ? 'auto' : 'none',
  };
}

/** Pasted plain text: one block per line, shaped like the paragraph pasted into. */
export function plainTextSlice(text: string, $at: ResolvedPos): Slice {
  const lines = text.split(/\r\n|\r|\n/);
  if (lines.length > 1 && lines[lines.length - 1] === '') lines.pop();
  const parent = $at.parent;
  const schema = parent.type.schema;
  const marks = $at.marks();
  const paragraph = (line: string) =>
    parent.type.create({ ...parent.attrs, id: null }, line ? schema.text(line, marks) : null);
  const item = $at.depth > 1 ? $at.node($at.depth - 1) : null;
  if (item?.type.name === 'listItem') {
    const items = lines.map((line) =>
      item.type.create({ ...item.attrs, id: null }, paragraph(line)),
    );
    return new Slice(Fragment.from(items), 2, 2);
  }
  return new Slice(Fragment.from(lines.map(paragraph)), 1, 1);
}

function inTable(state: EditorState): boolean {
  const $from = state.selection.$from;
  for (let d = $from.depth; d > 0; d--) if ($from.node(d).type.name === 'tableCell') return true;
  return false;
}

function inListItem(state: EditorState): boolean {
  const $from = state.selection.$from;
  return $from.depth > 1 && $from.node($from.depth - 1).type.name === 'listItem';
}

const refreshKey = new PluginKey('fennoryWriteFeatures');

/** Asks the editor to recompute its attributes and decorations without changing content. */
function refresh(view: EditorView): void {
  view.dispatch(
    view.state.tr
      .setMeta(refreshKey, true)
      .setMeta('fennorySync', 'remote')
      .setMeta('addToHistory', false),
  );
}

function remeasure(view: EditorView): void {
  view.dom.dispatchEvent(new CustomEvent('fennory-remeasure'));
}

export function writeFeaturesExtension(features: WriteFeatures) {
  const { ui, controller } = features;
  const toggle = (key: 'selectionPane' | 'revealFormatting' | 'stylesPane') => () => {
    ui.set({ [key]: !ui.getState()[key] });
    return true;
  };
  const dialog = (name: string) => () => {
    ui.openDialog(name);
    return true;
  };
  return Extension.create({
    name: 'fennoryWriteFeatures',
    priority: 200,
    onCreate() {
      features.editor = this.editor;
    },
    onDestroy() {
      if (features.editor === this.editor) features.editor = null;
    },
    addKeyboardShortcuts() {
      return {
        Tab: () => {
          const { state } = this.editor;
          // Tables and lists have their own Tab.
          if (inTable(state) || inListItem(state)) return false;
          if (!state.selection.$from.parent.isTextblock) return false;
          this.editor.view.dispatch(state.tr.insertText('\t'));
          return true;
        },
        // Layouts report Shift+= as "+" or as "=" with Shift.
        'Mod-=': () => toggleVerticalAlign(this.editor, 'subscript'),
        'Mod-Shift-=': () => toggleVerticalAlign(this.editor, 'superscript'),
        'Mod-+': () => toggleVerticalAlign(this.editor, 'superscript'),
        'Mod-b': () => toggleRun(this.editor.view, features.styleSheet, 'bold'),
        'Mod-i': () => toggleRun(this.editor.view, features.styleSheet, 'italic'),
        Escape: () => {
          if (!ui.getState().borderPainter) return false;
          ui.set({ borderPainter: false });
          return true;
        },
        'Mod-Enter': () => {
          const { state } = this.editor;
          if (inTable(state) || state.selection.$from.parent.type.name !== 'paragraph')
            return false;
          return this.editor.chain().insertContent({ type: 'pageBreak' }).run();
        },
        'Mod-Alt-1': () => toggleHeading(this.editor.view, 1),
        'Mod-Alt-2': () => toggleHeading(this.editor.view, 2),
        'Mod-Alt-3': () => toggleHeading(this.editor.view, 3),
        'Mod-Shift-s': () => {
          ui.set({ applyStyles: true });
          return true;
        },
        'Alt-F10': toggle('selectionPane'),
        'Shift-F1': toggle('revealFormatting'),
        'Mod-Alt-Shift-s': toggle('stylesPane'),
        'Mod-Space': () => {
          const command = clearFormattingCommand(this.editor.state, false);
          if (command) void controller.run(command);
          else this.editor.view.dispatch(this.editor.state.tr.setStoredMarks([]));
          return true;
        },
        'Mod-k': dialog('link'),
        'Mod-g': dialog('goTo'),
        F5: dialog('goTo'),
        'Mod-d': dialog('font'),
      };
    },
    addProseMirrorPlugins() {
      return [
        reactSelection,
        unequalColumns,
        new Plugin({
          key: refreshKey,
          props: {
            attributes: () =>
              editorAttributes(ui.getState(), controller.settings, localizer.current || 'en'),
            clipboardTextParser: (text, $context) => plainTextSlice(text, $context),
            handleDOMEvents: {
              mousedown: () => {
                if (ui.getState().styleInstances !== null) ui.set({ styleInstances: null });
                return false;
              },
            },
          },
          view(view) {
            publishStyleSheet(features.styleSheet);
            let styles = controller.styles;
            let settings = controller.settings;
            let comments = controller.comments;
            const stopController = controller.subscribe(() => {
              if (controller.styles !== styles) {
                styles = controller.styles;
                publishStyleSheet(features.styleSheet);
                remeasure(view);
              }
              if (controller.settings !== settings) {
                settings = controller.settings;
                refresh(view);
                remeasure(view);
              }
              if (controller.comments !== comments) {
                comments = controller.comments;
                const { active } = ui.getState().comments;
                if (active !== null && !comments.some((c) => c.id === active))
                  ui.setComments({ active: null, editing: null });
              }
            });
            let last = ui.getState();
            const stopUi = ui.subscribe(() => {
              const next = ui.getState();
              const was = last;
              last = next;
              if (next.view === 'draft' && was.view !== 'draft' && next.frame !== null)
                ui.set({ frame: null });
              if (next.view !== was.view || next.hideWhiteSpace !== was.hideWhiteSpace)
                remeasure(view);
              if (next.hiddenText !== was.hiddenText) remeasure(view);
              if (
                next.hiddenText !== was.hiddenText ||
                next.gridlines !== was.gridlines ||
                next.borderPainter !== was.borderPainter ||
                next.spellcheck !== was.spellcheck
              )
                refresh(view);
            });
            return {
              destroy() {
                stopController();
                stopUi();
              },
            };
          },
        }),
      ];
    },
  });
}

const FLOW = ['widowControl', 'keepLines', 'keepNext', 'pageBreakBefore'] as const;

/** A paragraph node's flow flags, each its own value, else its style's. */
export function paragraphFlow(
  sheet: StyleSheet | null,
  node: PMNode,
): Record<(typeof FLOW)[number], boolean> {
  const own = (node.attrs.extra ?? {}) as JsonObject;
  const style = paragraphStyleFormatting(sheet, paragraphStyleOf(sheet, node));
  const flag = (key: (typeof FLOW)[number]) =>
    typeof own[key] === 'boolean' ? own[key] === true : style[key] === true;
  return {
    widowControl: flag('widowControl'),
    keepLines: flag('keepLines'),
    keepNext: flag('keepNext'),
    pageBreakBefore: flag('pageBreakBefore'),
  };
}
