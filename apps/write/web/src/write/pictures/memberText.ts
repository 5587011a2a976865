// The text editors of the shapes inside a group or canvas. Each member with
// a text body has an editor of its own, kept by member id while the members
// are drawn again, so that a redraw does not take the cursor away. Only the
// member being worked on, or one whose editor has the focus, can be typed
// in: a press on the text of any other member selects, as on its shape.
import type { Editor } from '@tiptap/core';
import { documentBlocks } from '../convert/toModel';
import { textBoxEditors, type InnerEditorFactory } from '../editor/drawingText';
import type { Block } from '../model/types';
import { replaceBoxText, textKey } from './boxText';

interface MemberEditor {
  editor: Editor;
  holder: HTMLElement;
  /** The text key of what the editor and the drawing's value last agreed on. */
  key: string;
}

export class MemberEditors {
  private readonly editors = new Map<string, MemberEditor>();
  /** Set while the document's text goes into an editor, so that it is not written back. */
  private syncing = false;

  constructor(
    private readonly factory: InnerEditorFactory,
    /** The host drawing's position in the main editor. */
    private readonly host: () => number | undefined,
    /** The drawing's element, marked "editing" while a member's editor has the focus. */
    private readonly wrap: HTMLElement,
    /** A member's text changed in its editor. */
    private readonly changed: (member: string, blocks: Block[]) => void,
  ) {}

  /** Shows a member's text in its editor inside `area`, making the editor the first time. */
  show(member: string, area: HTMLElement, blocks: Block[], editable: boolean): void {
    let m = this.editors.get(member);
    const key = textKey(blocks);
    if (!m) {
      const holder = document.createElement('div');
      area.append(holder);
      const editor = this.factory(holder, blocks);
      m = { editor, holder, key };
      this.editors.set(member, m);
      textBoxEditors.register(editor, this.host, member);
      editor.on('focus', () => this.wrap.classList.add('editing'));
      editor.on('blur', () => this.wrap.classList.remove('editing'));
      editor.on('transaction', ({ transaction }) => {
        if (transaction.docChanged && !this.syncing) this.writeBack(member);
      });
    } else {
      if (m.holder.parentElement !== area) area.append(m.holder);
      if (key !== m.key) {
        m.key = key;
        this.syncing = true;
        try {
          replaceBoxText(m.editor, blocks);
        } finally {
          this.syncing = false;
        }
      }
    }
    const open = editable || m.editor.isFocused;
    if (m.editor.isEditable !== open) m.editor.setEditable(open, false);
  }

  /** The editor of a member, if it has one. */
  editorOf(member: string): Editor | null {
    return this.editors.get(member)?.editor ?? null;
  }

  /** The member's editor an element is in, if any. */
  editorAt(target: Node): Editor | null {
    for (const m of this.editors.values()) if (m.holder.contains(target)) return m.editor;
    return null;
  }

  /** Destroys the editors of members no longer drawn. */
  keepOnly(members: ReadonlySet<string>): void {
    for (const id of [...this.editors.keys()]) if (!members.has(id)) this.drop(id);
  }

  destroy(): void {
    this.keepOnly(new Set());
  }

  private writeBack(member: string): void {
    const m = this.editors.get(member);
    if (!m) return;
    const blocks = documentBlocks(m.editor.state.doc);
    const key = textKey(blocks);
    if (key === m.key) return;
    m.key = key;
    this.changed(member, blocks);
  }

  private drop(member: string): void {
    const m = this.editors.get(member);
    if (!m) return;
    this.editors.delete(member);
    textBoxEditors.unregister(m.editor);
    m.editor.destroy();
    m.holder.remove();
  }
}
