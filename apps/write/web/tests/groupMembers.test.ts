// The shapes inside a group: each member with text has its own editor,
// which writes the member's record back into the group and takes the
// document's text again; presses go down the nesting one click at a time;
// and a member moved inside a nested group refits every group around it.
import { afterEach, describe, expect, it, vi } from 'vitest';
import { Editor } from '@tiptap/core';
import { NodeSelection, TextSelection } from '@tiptap/pm/state';
import { schemaExtensions } from '../src/write/schema/extensions';
import { documentNode } from '../src/write/convert/toEditor';
import { drawingTextEditors, textBoxEditors } from '../src/write/editor/drawingText';
import { drawingBlocks, plainText } from '../src/write/pictures/drawingView';
import { memberSelectionPlugin, selectedMember } from '../src/write/pictures/memberSelection';
import { memberPath, movedMember } from '../src/write/pictures/memberTree';
import { blockRange } from '../src/write/diff/blocks';
import { drawingMapper } from '../src/write/diff/drawing';
import type { DocumentData, JsonObject } from '../src/write/model/types';
import { para } from './fixtures/documents';

const EMU = 9525;
const anchor = {
  wrap: 'inFront',
  h: { relativeTo: 'column', place: { kind: 'offset', value: 10 * EMU } },
  v: { relativeTo: 'paragraph', place: { kind: 'offset', value: 20 * EMU } },
};

/** A group: a shape with text, and a nested group of a text box with text and a plain shape. */
const group = (): JsonObject =>
  ({
    id: 9,
    kind: 'group',
    preset: 'rect',
    width: 200 * EMU,
    height: 100 * EMU,
    anchor,
    children: [
      {
        id: 11,
        preset: 'rect',
        width: 80 * EMU,
        height: 50 * EMU,
        text: { blocks: [para(21, 'Outer')] },
      },
      {
        id: 12,
        kind: 'group',
        x: 100 * EMU,
        y: 20 * EMU,
        width: 100 * EMU,
        height: 80 * EMU,
        children: [
          {
            id: 13,
            kind: 'textBox',
            preset: 'rect',
            width: 60 * EMU,
            height: 40 * EMU,
            text: { blocks: [para(23, 'Inner one'), para(24, 'Inner two')] },
          },
          {
            id: 14,
            preset: 'ellipse',
            x: 40 * EMU,
            y: 40 * EMU,
            width: 60 * EMU,
            height: 40 * EMU,
          },
        ],
      },
    ],
  }) as unknown as JsonObject;

const editors: Editor[] = [];
afterEach(() => {
  for (const e of editors.splice(0)) e.destroy();
  textBoxEditors.release();
  document.body.innerHTML = '';
});

/** A main editor with text-box editors, holding the group in its one paragraph, the group selected. */
function setUp(drawing: JsonObject = group()) {
  let main: Editor | null = null;
  const innerEditor = drawingTextEditors({
    undo: vi.fn(),
    redo: vi.fn(),
    numbering: () => undefined,
    mainEditor: () => main,
  });
  const element = document.createElement('div');
  document.body.append(element);
  main = new Editor({ element, extensions: schemaExtensions({ innerEditor }) });
  main.registerPlugin(memberSelectionPlugin);
  editors.push(main);
  const doc: DocumentData = {
    body: [{ kind: 'paragraph', value: { id: 1, inlines: [{ kind: 'drawing', value: drawing }] } }],
  };
  main.view.dispatch(
    main.state.tr
      .replaceWith(0, main.state.doc.content.size, documentNode(main.schema, doc).content)
      .setMeta('fennorySync', 'remote'),
  );
  const m = main;
  const pos = () => {
    let found = -1;
    m.state.doc.descendants((node, p) => {
      if (node.type.name === 'drawing') found = p;
    });
    return found;
  };
  m.view.dispatch(m.state.tr.setSelection(NodeSelection.create(m.state.doc, pos())));
  const dom = m.view.nodeDOM(pos()) as HTMLElement;
  const member = (id: number) => dom.querySelector<HTMLElement>(`[data-member-id="${id}"]`)!;
  const editorOf = (id: number) =>
    (
      member(id).querySelector(':scope > .drawing-text [data-testid="drawing-text"]') as
        (HTMLElement & { editor: Editor }) | null
    )?.editor ?? null;
  const value = () => m.state.doc.nodeAt(pos())!.attrs.value as JsonObject;
  const memberValue = (id: number) => memberPath(value(), String(id))!.at(-1)!;
  return { main: m, dom, pos, member, editorOf, value, memberValue };
}

function press(target: EventTarget, x = 0, y = 0, type = 'pointerdown') {
  target.dispatchEvent(new MouseEvent(type, { button: 0, clientX: x, clientY: y, bubbles: true }));
}

/** A press and release at the same point. */
function click(target: EventTarget) {
  press(target);
  press(window, 0, 0, 'pointerup');
}

function drag(target: EventTarget, dx: number, dy: number) {
  press(target);
  press(window, dx, dy, 'pointermove');
  press(window, dx, dy, 'pointerup');
}

describe('the text of group members', () => {
  it('is edited in an editor per member, typed in only on the member worked on', () => {
    const { main, editorOf, member } = setUp();
    const outer = editorOf(11)!;
    const inner = editorOf(13)!;
    expect(outer.state.doc.textContent).toBe('Outer');
    expect(inner.state.doc.textContent).toBe('Inner oneInner two');
    expect(editorOf(14)).toBeNull();
    expect(textBoxEditors.memberOf(inner)).toBe('13');
    expect(textBoxEditors.hostPosition(inner)).toBe(main.state.selection.from);
    // Nothing is typed into a member that is not being worked on.
    expect([outer.isEditable, inner.isEditable]).toEqual([false, false]);
    click(member(12).querySelector('.drawing-text')!);
    click(member(13).querySelector('.drawing-text')!);
    expect(selectedMember(main.state, '9')).toBe('13');
    expect([outer.isEditable, inner.isEditable]).toEqual([false, true]);
  });

  it('writes a nested member back into the group once per change, the rest kept', () => {
    const { main, editorOf, value, memberValue } = setUp();
    const before = value();
    const inner = editorOf(13)!;
    let edits = 0;
    main.on('transaction', ({ transaction }) => {
      if (transaction.docChanged) edits++;
    });
    inner.view.dispatch(inner.state.tr.insertText('!', inner.state.doc.firstChild!.nodeSize - 1));
    expect(edits).toBe(1);
    const blocks = drawingBlocks(memberValue(13))!;
    expect(plainText(blocks)).toBe('Inner one!\nInner two');
    expect(blocks.map((b) => b.value.id)).toEqual([23, 24]);
    const after = value();
    expect(plainText(drawingBlocks(memberValue(11))!)).toBe('Outer');
    expect({ ...after, children: null }).toEqual({ ...before, children: null });
    // The group stays selected with its member, so typing can go on.
    expect(main.state.selection instanceof NodeSelection).toBe(true);
    // The change goes to the core as the group's new record with the member's text.
    const sent = drawingMapper(
      1,
      0,
      before,
      after,
      { defaultStyle: 'Normal', listKindOf: () => 'bullet' },
      blockRange,
    );
    expect(sent).toMatchObject({ type: 'setDrawingProps', block: 1, offset: 0 });
    const drawing = (sent as { drawing: JsonObject }).drawing;
    expect(plainText(drawingBlocks(memberPath(drawing, '13')!.at(-1))!)).toBe(
      'Inner one!\nInner two',
    );
  });

  it('takes the document’s text into the same editor, the cursor kept in its paragraph', () => {
    const { main, pos, editorOf, value } = setUp();
    const inner = editorOf(13)!;
    const second = inner.state.doc.firstChild!.nodeSize;
    inner.view.dispatch(
      inner.state.tr.setSelection(TextSelection.create(inner.state.doc, second + 1 + 5)),
    );
    const changed = structuredClone(value());
    const nested = (changed.children as JsonObject[])[1]!;
    (nested.children as JsonObject[])[0]!.text = {
      blocks: [para(23, 'Back'), para(24, 'Inner two again')],
    } as unknown as JsonObject;
    main.view.dispatch(
      main.state.tr.setNodeAttribute(pos(), 'value', changed).setMeta('fennorySync', 'remote'),
    );
    expect(editorOf(13)).toBe(inner);
    expect(inner.state.doc.textContent).toBe('BackInner two again');
    const { $from } = inner.state.selection;
    expect([$from.parent.attrs.id, $from.parentOffset]).toEqual([24, 5]);
    // A member no longer there takes its editor with it.
    const fewer = { ...changed, children: [(changed.children as JsonObject[])[0]!] };
    main.view.dispatch(
      main.state.tr.setNodeAttribute(pos(), 'value', fewer).setMeta('fennorySync', 'remote'),
    );
    expect(inner.isDestroyed).toBe(true);
    expect(textBoxEditors.memberOf(inner)).toBeNull();
  });

  it('keeps the cursor in a new paragraph once the document gives it its lasting id', () => {
    const { main, pos, editorOf, memberValue, value } = setUp();
    const inner = editorOf(13)!;
    inner.commands.setTextSelection(inner.state.doc.firstChild!.nodeSize - 1);
    inner.commands.splitBlock();
    inner.commands.insertContent('new');
    const sent = drawingBlocks(memberValue(13))!;
    expect(plainText(sent)).toBe('Inner one\nnew\nInner two');
    const provisional = sent[1]!.value.id;
    expect([23, 24]).not.toContain(provisional);
    // The document answers with the same text, the new paragraph under its own id.
    const answered = structuredClone(value());
    const member = memberPath(answered, '13')!.at(-1)!;
    (drawingBlocks(member)![1]!.value as { id: number }).id = 99;
    main.view.dispatch(
      main.state.tr.setNodeAttribute(pos(), 'value', answered).setMeta('fennorySync', 'remote'),
    );
    const { $from } = inner.state.selection;
    expect([$from.parent.attrs.id, $from.parentOffset]).toEqual([99, 3]);
  });

  it('leaves events in a member that can be typed in to its editor; a double click enters it', () => {
    const { main, dom, member, editorOf } = setUp();
    const text = member(11).querySelector('[data-testid="drawing-text"]')!;
    const key = new KeyboardEvent('keydown', { key: 'a', bubbles: true });
    Object.defineProperty(key, 'target', { value: text });
    const view = viewOf(dom);
    expect(view.stopEvent(key)).toBe(false);
    member(11).dispatchEvent(new MouseEvent('dblclick', { bubbles: true }));
    expect(selectedMember(main.state, '9')).toBe('11');
    expect(editorOf(11)!.isEditable).toBe(true);
    expect(view.stopEvent(key)).toBe(true);
  });
});

/** The drawing view behind a drawing's element. */
function viewOf(dom: HTMLElement): { stopEvent(event: Event): boolean } {
  return (dom as unknown as { pmViewDesc: { spec: { stopEvent(e: Event): boolean } } }).pmViewDesc
    .spec;
}

describe('picking members of nested groups', () => {
  it('goes one level further down with each click and drags the member picked', () => {
    const { main, member, memberValue, value } = setUp();
    const leaf = () => member(14);
    click(leaf());
    expect(selectedMember(main.state, '9')).toBe('12');
    click(leaf());
    expect(selectedMember(main.state, '9')).toBe('14');
    expect(leaf().classList.contains('member-selected')).toBe(true);
    expect(member(12).classList.contains('member-selected')).toBe(false);
    // A further click stays on it; a drag moves it inside its own group.
    click(leaf());
    expect(selectedMember(main.state, '9')).toBe('14');
    drag(leaf(), 10, 5);
    expect(memberValue(14)).toMatchObject({ x: 50 * EMU, y: 45 * EMU });
    expect(memberValue(12)).toMatchObject({ width: 110 * EMU, height: 85 * EMU });
    expect(value()).toMatchObject({ width: 210 * EMU, height: 105 * EMU, anchor });
    // A press outside every member lets go.
    click(main.view.nodeDOM(main.state.selection.from)!.firstChild!);
    expect(selectedMember(main.state, '9')).toBeNull();
  });
});

describe('moving a member', () => {
  const ids = (v: JsonObject | null, path: string[]) => {
    let children = v?.children as JsonObject[];
    for (const id of path)
      children = children.find((c) => String(c.id) === id)!.children as JsonObject[];
    return children.map((c) => [c.id, (c.x ?? 0) as number, (c.y ?? 0) as number]);
  };
  const cases: {
    name: string;
    member: string;
    dx: number;
    dy: number;
    nested: (string | number)[][];
    top: (string | number)[][];
    size: [number, number];
    h: number;
  }[] = [
    {
      name: 'off its nested group’s origin, which moves to its members’ box',
      member: '13',
      dx: 20,
      dy: 10,
      nested: [
        [13, 0, 0],
        [14, 20 * EMU, 30 * EMU],
      ],
      top: [
        [11, 0, 0],
        [12, 120 * EMU, 30 * EMU],
      ],
      size: [200, 100],
      h: 10,
    },
    {
      name: 'left of its nested group, which moves with the members shifted',
      member: '13',
      dx: -30,
      dy: 0,
      nested: [
        [13, 0, 0],
        [14, 70 * EMU, 40 * EMU],
      ],
      top: [
        [11, 0, 0],
        [12, 70 * EMU, 20 * EMU],
      ],
      size: [200, 100],
      h: 10,
    },
    {
      name: 'left of the whole group, which moves its anchor',
      member: '13',
      dx: -120,
      dy: 0,
      nested: [
        [13, 0, 0],
        [14, 160 * EMU, 40 * EMU],
      ],
      top: [
        [11, 20 * EMU, 0],
        [12, 0, 20 * EMU],
      ],
      size: [220, 100],
      h: -10,
    },
  ];
  it.each(cases)('$name', ({ member, dx, dy, nested, top, size, h }) => {
    const moved = movedMember(group(), member, dx, dy);
    expect(ids(moved, ['12'])).toEqual(nested);
    expect(ids(moved, [])).toEqual(top);
    expect([moved!.width, moved!.height]).toEqual(size.map((s) => s * EMU));
    expect(moved!.anchor).toMatchObject({ h: { place: { value: h * EMU } } });
  });

  it('turns the movement into the frame of a turned nested group', () => {
    const turned = group();
    (turned.children as JsonObject[])[1]!.rotation = 180;
    const moved = movedMember(turned, '14', 10, 0);
    // Ten px to the right on the page are ten px to the left inside the turned group.
    expect(ids(moved, ['12'])).toEqual([
      [13, 0, 0],
      [14, 30 * EMU, 40 * EMU],
    ]);
  });

  it('finds no member past the nesting bound or by an unknown id', () => {
    let deep: JsonObject = { id: 100, preset: 'rect', width: EMU, height: EMU };
    for (let i = 0; i < 60; i++)
      deep = { id: 200 + i, kind: 'group', width: EMU, height: EMU, children: [deep] };
    expect(memberPath(deep, '100')).toBeNull();
    expect(movedMember(group(), '99', 10, 10)).toBeNull();
  });
});
