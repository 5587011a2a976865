// The editors of text boxes. Each text box's text is edited in an editor of
// its own inside the drawing; its changes reach the document through the
// drawing's value in the main editor, never through a sync of their own, so
// undo and redo are the document's. One registry per page knows which
// text-box editor has the focus and where each one's drawing stands.
import { Editor, Extension } from '@tiptap/core';
import type { Block, NumberingTable } from '../model/types';
import { blockNodes } from '../convert/toEditor';
import {
  schemaExtensions,
  sharedSchema,
  type InnerEditorFactory,
  type SchemaOptions,
} from '../schema/extensions';
import { idTagger } from './syncExtension';
import { NodeSelection } from '@tiptap/pm/state';

export type { InnerEditorFactory };

interface Registered {
  host: () => number | undefined;
  member: string | null;
}

/** The page's text-box editors: which has the focus and where each one's drawing is. */
export class TextBoxEditors {
  private readonly editors = new Map<Editor, Registered>();
  private focused: Editor | null = null;
  private readonly listeners = new Set<() => void>();

  register(editor: Editor, host: () => number | undefined, member: string | null = null): void {
    this.editors.set(editor, { host, member });
    editor.on('focus', () => {
      this.focused = editor;
      this.changed();
    });
  }

  unregister(editor: Editor): void {
    this.editors.delete(editor);
    if (this.focused === editor) this.release();
  }

  hostPosition(editor: Editor): number | undefined {
    return this.editors.get(editor)?.host();
  }

  memberOf(editor: Editor): string | null {
    return this.editors.get(editor)?.member ?? null;
  }

  /** No text-box editor has the focus any more. */
  release(): void {
    if (this.focused === null) return;
    this.focused = null;
    this.changed();
  }

  /** The text-box editor that has the focus, unless it is gone. */
  active(): Editor | null {
    return this.focused && !this.focused.isDestroyed ? this.focused : null;
  }

  subscribe(listener: () => void): () => void {
    this.listeners.add(listener);
    return () => this.listeners.delete(listener);
  }

  private changed(): void {
    for (const listener of [...this.listeners]) listener();
  }
}

export const textBoxEditors = new TextBoxEditors();

export interface DrawingTextOptions {
  /** Undo and redo of the document. */
  undo: () => void;
  redo: () => void;
  numbering: () => NumberingTable | undefined;
  resolveMedia?: SchemaOptions['resolveMedia'];
  page?: SchemaOptions['page'];
  mainEditor: () => Editor | null;
  /** The formatting keys the window's shortcuts leave to the editor, for a text box's editor. */
  shortcuts?: (editor: () => Editor) => Record<string, () => boolean>;
}

/** A text box's blocks as the content of its editor; one empty paragraph when there are none. */
export function drawingTextContent(blocks: Block[], numbering: NumberingTable | undefined) {
  const schema = sharedSchema();
  const nodes = blockNodes(schema, blocks, numbering);
  return schema.nodes.doc!.create(null, nodes.length ? nodes : [schema.nodes.paragraph!.create()]);
}

export function drawingTextEditors(options: DrawingTextOptions): InnerEditorFactory {
  const registry = textBoxEditors;
  return (element, blocks) => {
    const keys = Extension.create({
      name: 'fennoryDrawingText',
      addKeyboardShortcuts() {
        const undo = () => {
          options.undo();
          return true;
        };
        const redo = () => {
          options.redo();
          return true;
        };
        return {
          ...options.shortcuts?.(() => this.editor),
          'Mod-z': undo,
          'Mod-y': redo,
          'Shift-Mod-z': redo,
          Tab: () => this.editor.commands.insertContent('\t'),
          Escape: () => {
            const editor = this.editor;
            editor.commands.blur();
            registry.release();
            const main = options.mainEditor();
            const pos = registry.hostPosition(editor);
            if (main && pos !== undefined && main.state.doc.nodeAt(pos)) {
              main.view.dispatch(
                main.state.tr.setSelection(NodeSelection.create(main.state.doc, pos)),
              );
              main.view.focus();
            }
            return true;
          },
        };
      },
      addProseMirrorPlugins: () => [idTagger],
    });
    return new Editor({
      element,
      // A text box inside a text box shows its text plainly: no factory here.
      extensions: [
        ...schemaExtensions({ resolveMedia: options.resolveMedia, page: options.page }),
        keys,
      ],
      content: drawingTextContent(blocks, options.numbering()).toJSON(),
      editorProps: {
        attributes: {
          class: 'tiptap-content drawing-text-editor',
          'data-testid': 'drawing-text',
          spellcheck: 'true',
        },
      },
    });
  };
}
