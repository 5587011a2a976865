// The word processor's features object of a window and its editor
// extension. The object sits beside the SyncController, owns the UI state,
// the format painter and the field-evaluation context, and hooks the
// controller; the extension installs the features' plugins in their order,
// the editor's own keys, paste and drop, the editor's attributes and the
// watcher that keeps the generated style sheet in step with the document.
// Refresh transactions change no content and stay out of the undo history.
import { Extension, type Editor } from '@tiptap/core';
import { Fragment, Slice, type Node as PMNode, type ResolvedPos } from '@tiptap/pm/model';
import { Plugin, PluginKey, TextSelection } from '@tiptap/pm/state';
import type { EditorView } from '@tiptap/pm/view';
import { localizer } from '../../app/i18n/translator';
import { setThemeColors } from '../../app/controls/units';
import type { JsonObject } from '../model/types';
import type { SyncController } from '../sync/controller';
import { flushDom } from '../editor/flushDom';
import { reactSelection } from '../editor/reactSelection';
import { textBoxEditors } from '../editor/drawingText';
import { listIndentRefresh } from '../editor/listIndent';
import { contextualSpacingKey, paragraphBoxKey } from '../editor/formatDecorations';
import { pageAt, type PageLayout } from '../pages/layout';
import {
  paragraphStyleFormatting,
  paragraphStyleOf,
  readStyleSheet,
  setThemeFonts,
  type StyleSheet,
} from '../styles/resolve';
import { publishStyleSheet } from '../styles/styleCss';
import { defaultStyleSet } from '../styles/styleSets';
import { beforeSaveCommand, type FieldContext } from '../fields/evaluate';
import { FormatPainter } from './formatPainter';
import { imageFiles, insertPictureFile } from './pictureFiles';
import { orderedPlugins, type FeaturePlugins } from './plugins';
import { UiStore, type WriteUiState } from './uiState';

export type { FieldContext };

export class WriteFeatures {
  readonly ui: UiStore;
  readonly painter = new FormatPainter();
  editor: Editor | null = null;
  /** The gap between pages, once the page surface knows it. */
  pageGap: number | undefined = undefined;
  private sheetSource: unknown = undefined;
  private sheet: StyleSheet | null = null;

  constructor(
    readonly controller: SyncController,
    ui = new UiStore(),
  ) {
    this.ui = ui;
    controller.defaultStyleSet = () => defaultStyleSet() as unknown as JsonObject | null;
    // Saving first writes the fields' current results, evaluated with what the save will write.
    controller.beforeSave = () =>
      this.editor ? beforeSaveCommand(this.editor.state, this.fieldContext()) : null;
    // Only a laid-out print view knows its page count; the draft view has none.
    controller.saveStats = (): JsonObject => {
      const state = ui.getState();
      return state.view === 'print' && state.layout !== null ? { pages: state.pages } : {};
    };
  }

  /** The field-evaluation context as it stands now. */
  fieldContext(): FieldContext {
    const { controller, ui } = this;
    const layout = () => {
      const state = ui.getState();
      return state.view === 'print' ? (state.layout as unknown as PageLayout | null) : null;
    };
    const at = (pos: number) => {
      const current = layout();
      const size = this.editor?.state.doc.content.size ?? 0;
      return current ? pageAt(current, Math.max(0, Math.min(pos, size))) : undefined;
    };
    return {
      fileName: controller.getState().name,
      locale: localizer.current || navigator.language || 'en',
      now: new Date(),
      properties: controller.savingProperties ?? controller.properties,
      pageAt: (pos) => at(pos) ?? null,
      pageCount: () => layout()?.pages.length ?? null,
      sectionPages: (pos) => {
        const page = at(pos);
        const pages = layout()?.pages;
        return page && pages ? pages.filter((p) => p.section === page.section).length : null;
      },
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
  painting = false,
): Record<string, string> {
  return {
    'data-testid': 'editor',
    class:
      'tiptap-content min-h-full outline-none' +
      (ui.hiddenText ? ' show-hidden' : '') +
      (ui.gridlines ? '' : ' hide-gridlines') +
      (painting ? ' format-painter' : ''),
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

const FLUSHED_KEYS = new Set(['Delete', 'Backspace', 'Enter']);

/** Inserts the first picture of a paste or drop; false when there is none or text comes with it. */
function pastePictures(
  view: EditorView,
  features: WriteFeatures,
  data: DataTransfer | null,
  alt: (file: File) => string,
): boolean {
  const files = imageFiles(data);
  const file = files[0];
  if (!file) return false;
  insertPictureFile(view, features.controller, file, alt(file)).catch((error: unknown) =>
    features.controller.pushError(error),
  );
  return true;
}

export function writeFeaturesExtension(features: WriteFeatures, plugins: FeaturePlugins = {}) {
  const { ui, controller, painter } = features;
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
      return keyboardShortcuts(keyBindings(), () => this.editor, features);
    },
    addProseMirrorPlugins() {
      return [
        reactSelection,
        ...orderedPlugins(plugins),
        new Plugin({
          key: refreshKey,
          props: {
            attributes: () =>
              editorAttributes(
                ui.getState(),
                controller.settings,
                localizer.current || navigator.language || 'en',
                painter.active,
              ),
            clipboardTextParser: (text, $context) => plainTextSlice(text, $context),
            handlePaste: (view, event) => {
              const text = event.clipboardData?.getData('text/plain') ?? '';
              if (text.trim()) return false;
              return pastePictures(
                view,
                features,
                event.clipboardData,
                // The alternative text is the document's, not the interface's.
                (file) => file.name || 'Pasted picture',
              );
            },
            handleDrop: (view, event) => {
              if (!imageFiles(event.dataTransfer).length) return false;
              const point = view.posAtCoords({ left: event.clientX, top: event.clientY });
              if (point)
                view.dispatch(
                  view.state.tr.setSelection(TextSelection.create(view.state.doc, point.pos)),
                );
              return pastePictures(view, features, event.dataTransfer, (file) => file.name);
            },
            handleDOMEvents: {
              mousedown: (_view, event) => {
                if (ui.getState().styleInstances !== null) ui.set({ styleInstances: null });
                const target = event.target instanceof Element ? event.target : null;
                if (!target?.closest('.drawing-text')) textBoxEditors.release();
                return false;
              },
              mouseup: (view) => {
                // After the editor has placed the selection the release made.
                if (painter.active) setTimeout(() => painter.paste(view), 0);
                return false;
              },
            },
          },
          view(view) {
            // Before any key with a modifier, every function key and the keys that
            // split or join text, pending typing reaches the editor.
            const onKeyCapture = (event: KeyboardEvent) => {
              if (
                event.ctrlKey ||
                event.metaKey ||
                event.altKey ||
                /^F\d+$/.test(event.key) ||
                FLUSHED_KEYS.has(event.key)
              )
                flushDom(view);
            };
            view.dom.addEventListener('keydown', onKeyCapture, true);
            const stopPainter = painter.subscribe(() => refresh(view));
            setThemeFonts(controller.themeFonts);
            setThemeColors(controller.themeColors);
            publishStyleSheet(features.styleSheet);
            let styles = controller.styles;
            let numbering = controller.numbering;
            let settings = controller.settings;
            let comments = controller.comments;
            const stopController = controller.subscribe(() => {
              if (controller.styles !== styles || controller.numbering !== numbering)
                view.dispatch(
                  listIndentRefresh(view.state.tr)
                    .setMeta(contextualSpacingKey, true)
                    .setMeta(paragraphBoxKey, true)
                    .setMeta('fennorySync', 'remote'),
                );
              numbering = controller.numbering;
              if (controller.styles !== styles) {
                styles = controller.styles;
                // A new style sheet may come with a new document and its theme.
                setThemeFonts(controller.themeFonts);
                setThemeColors(controller.themeColors);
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
                if (active !== null && !comments.some((c) => String(c.id) === active))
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
                view.dom.removeEventListener('keydown', onKeyCapture, true);
                stopPainter();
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

type FlowFlag = 'widowControl' | 'keepLines' | 'keepNext' | 'pageBreakBefore';

/** A paragraph node's flow flags, each its own value, else its style's. */
export function paragraphFlow(sheet: StyleSheet | null, node: PMNode): Record<FlowFlag, boolean> {
  const own = (node.attrs.extra ?? {}) as JsonObject;
  const style = paragraphStyleFormatting(sheet, paragraphStyleOf(sheet, node));
  const flag = (key: FlowFlag) =>
    typeof own[key] === 'boolean' ? own[key] === true : style[key] === true;
  return {
    widowControl: flag('widowControl'),
    keepLines: flag('keepLines'),
    keepNext: flag('keepNext'),
    pageBreakBefore: flag('pageBreakBefore'),
  };
}

// The editor's keys: a table of bindings, each naming what its keys do, that the frame
// contributes (frame/keymap.ts) and the editor binds. Keys shared by bindings are tried in order.
/** The features whose keys are bound once they are built. */
export type LaterFeature = 'formatting';

export interface KeyBinding {
  /** Key chords in the editor framework's notation ("Mod-Shift-k"). */
  keys: string[];
  action: string;
  /** Runs the action; true when the key was taken. */
  run?: (editor: Editor, features: WriteFeatures) => boolean;
  later?: LaterFeature;
}

const bindings: KeyBinding[] = [];

/** Adds bindings after those contributed before them. */
export function contributeKeys(more: readonly KeyBinding[]): void {
  bindings.push(...more);
}

/** Every contributed binding, in order. */
export function keyBindings(): readonly KeyBinding[] {
  return bindings;
}

/** The bound keys of a keymap for the editor framework; keys shared by entries are tried in order. */
export function keyboardShortcuts(
  bindings: readonly KeyBinding[],
  editor: () => Editor,
  features: WriteFeatures,
): Record<string, () => boolean> {
  const byKey = new Map<string, ((editor: Editor, features: WriteFeatures) => boolean)[]>();
  for (const binding of bindings) {
    if (!binding.run) continue;
    for (const key of binding.keys) byKey.set(key, [...(byKey.get(key) ?? []), binding.run]);
  }
  return Object.fromEntries(
    [...byKey].map(([key, runs]) => [key, () => runs.some((run) => run(editor(), features))]),
  );
}
