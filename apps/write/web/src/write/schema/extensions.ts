// The editor's document schema: the framework's starter set, restricted,
// plus the node and mark types that mirror the native model.
import {
  Extension,
  Mark,
  Node,
  getSchema,
  mergeAttributes,
  type AnyExtension,
  type Editor,
  type NodeViewRenderer,
} from '@tiptap/core';
import type { Node as PMNode, Schema } from '@tiptap/pm/model';
import { gridBefore } from './tableContext';
import { withoutTableRepair } from './repairCheck';
import StarterKit from '@tiptap/starter-kit';
import Underline from '@tiptap/extension-underline';
import { Table, TableCell, TableRow } from '@tiptap/extension-table';
import { translate } from '../../app/i18n/translator';
import {
  borderCss,
  colourCss,
  COMPLEX_FAMILY,
  COMPLEX_LINE_RATIO_PROPERTY,
  EMU_PER_PX,
  LINE_RATIO_PROPERTY,
  paragraphCss,
  pictureFilter,
  px1,
  textStyleCss,
  TWIPS_PER_PX,
} from './css';
import { isObj, type Block, type JsonObject } from '../model/types';
import type { PageGeometry } from '../pages/numbers';
import { TocView, tocSpec } from './tocView';

export const ID_TYPES = new Set([
  'paragraph',
  'heading',
  'title',
  'table',
  'tableRow',
  'tableCell',
  'toc',
]);
export const TEXT_BLOCKS = new Set(['paragraph', 'heading', 'title']);
export const LIST_TYPES = new Set(['bulletList', 'orderedList']);
export const GROUP = 'blockGroup';

/** Makes a text-box editor in an element, holding the given blocks. */
export type InnerEditorFactory = (element: HTMLElement, blocks: Block[]) => Editor;

export interface SchemaOptions {
  /** media id → URL of the picture */
  resolveMedia?: (id: number) => Promise<string>;
  /** The geometry of the current page setup, for placing pictures and drawings. */
  page?: () => PageGeometry;
  /** Makes the editors of text boxes; without it a text box shows its text plainly. */
  innerEditor?: InnerEditorFactory;
}

/** Makes a node's view in an editor from the schema's options. */
export type NodeViewMaker = (options: SchemaOptions) => NodeViewRenderer;

// The schema draws its nodes as HTML; a feature that edits a node in place
// (a picture, a drawing) gives it a view here, registered before any editor
// is made. A node without one is drawn by its HTML.
const nodeViews = new Map<string, NodeViewMaker>();

/** Gives the named node its view in every editor made from then on. */
export function registerNodeView(node: string, make: NodeViewMaker): void {
  nodeViews.set(node, make);
}

// Outside an editor (headers, footers) a node is drawn by its HTML alone; a
// feature that knows how to show a node there lends its drawing here.
const nodeHtml = new Map<string, (node: PMNode) => HTMLElement>();

/** Gives the named node its HTML outside the editor. */
export function registerNodeHtml(node: string, render: (node: PMNode) => HTMLElement): void {
  nodeHtml.set(node, render);
}

type Attrs = Record<string, unknown>;

const carried = (fallback: unknown = null, keepOnSplit = true) => ({
  default: fallback,
  keepOnSplit,
  rendered: false,
});

const textBlockAttributes = {
  id: carried(null, false),
  listLabel: {
    default: null,
    keepOnSplit: false,
    renderHTML: (a: Attrs) => (a.listLabel == null ? {} : { 'data-label': String(a.listLabel) }),
    parseHTML: () => null,
  },
  align: carried(),
  indent: carried(),
  spacing: carried(),
  extra: carried(),
  // Display only: the model keeps no paragraph direction.
  rtl: carried(false),
};

function paragraphExtras(a: Attrs): Record<string, string> {
  const out: Record<string, string> = {};
  const style = paragraphCss({
    align: a.align,
    indent: a.indent,
    spacing: a.spacing,
    extra: a.extra,
  });
  if (a.rtl === true) {
    out.dir = 'rtl';
    // Its lines are its text's, in the complex-script font: the paragraph's
    // own line box in the Latin font, around text in another, would make
    // every line taller than either font's.
    const own = `font-family: ${COMPLEX_FAMILY}; ${LINE_RATIO_PROPERTY}: var(${COMPLEX_LINE_RATIO_PROPERTY}, 1)`;
    out.style = style ? `${style}; ${own}` : own;
  } else if (style) out.style = style;
  const extra = isObj(a.extra) ? a.extra : {};
  if (extra.sectionEnd != null) out['data-section-end'] = String(extra.sectionEnd);
  if (extra.suppressAutoHyphens === true) out['data-no-hyphens'] = '';
  return out;
}

const FennoryAttributes = Extension.create({
  name: 'fennoryAttributes',
  addGlobalAttributes() {
    return [
      { types: ['paragraph', 'heading'], attributes: textBlockAttributes },
      {
        types: ['paragraph'],
        attributes: {
          style: {
            default: null,
            keepOnSplit: true,
            renderHTML: (a: Attrs) => (a.style == null ? {} : { 'data-style': String(a.style) }),
            parseHTML: () => null,
          },
        },
      },
      {
        types: ['bulletList', 'orderedList'],
        attributes: { numId: carried(), level: carried(), kind: carried() },
      },
    ];
  },
});

const ParagraphCss = Extension.create({
  name: 'paragraphCss',
  addGlobalAttributes() {
    return [
      {
        types: ['paragraph', 'heading'],
        attributes: {
          _style: {
            default: null,
            keepOnSplit: false,
            renderHTML: paragraphExtras,
            parseHTML: () => null,
          },
        },
      },
    ];
  },
});

const Doc = Node.create({
  name: 'doc',
  topNode: true,
  content: '(block | blockGroup)+ notes?',
});

const nestsGroups = (node: PMNode) => node.firstChild?.type.name === GROUP;

/**
 * A group of body blocks, for display only: the model has no such thing. A
 * long body is nested in groups of groups so that the browser and the editor
 * update one small subtree per keystroke, and the style sheet lets the
 * browser skip the layout of groups out of view. Groups never come from
 * pasted HTML.
 */
const BlockGroup = Node.create({
  name: GROUP,
  content: 'block+ | blockGroup+',
  renderHTML: ({ node }) => [
    'div',
    { class: nestsGroups(node) ? 'fny-group fny-groups' : 'fny-group' },
    0,
  ],
  // The editor keeps a group's element while its content changes, as when
  // the rest of a long document comes in: a group of blocks that comes to
  // hold groups must say so, for the style sheet.
  addNodeView:
    () =>
    ({ node }) => {
      const dom = document.createElement('div');
      dom.className = 'fny-group';
      dom.classList.toggle('fny-groups', nestsGroups(node));
      return {
        dom,
        contentDOM: dom,
        update: (next) => {
          if (next.type !== node.type) return false;
          dom.classList.toggle('fny-groups', nestsGroups(next));
          return true;
        },
      };
    },
});

const Title = Node.create({
  name: 'title',
  group: 'block',
  content: 'inline*',
  defining: true,
  addAttributes: () => textBlockAttributes,
  parseHTML: () => [{ tag: 'p.doc-title', priority: 60 }],
  renderHTML({ node, HTMLAttributes }) {
    return [
      'p',
      mergeAttributes(HTMLAttributes, { class: 'doc-title' }, paragraphExtras(node.attrs)),
      0,
    ];
  },
});

function inlineAtom(name: string, className: string) {
  return Node.create({
    name,
    group: 'inline',
    inline: true,
    atom: true,
    selectable: true,
    parseHTML: () => [{ tag: `span.${className}` }],
    renderHTML: () => ['span', { class: className, contenteditable: 'false' }],
  });
}

const PageBreak = inlineAtom('pageBreak', 'page-break');
const ColumnBreak = inlineAtom('columnBreak', 'column-break');

function numberAttr(element: HTMLElement, name: string): number | null {
  const v = Number(element.getAttribute(name));
  return element.hasAttribute(name) && Number.isFinite(v) ? v : null;
}

function imageAttrs(a: Attrs): Record<string, string> {
  const attrs: Record<string, string> = {
    'data-media-id': String(a.mediaId ?? ''),
    alt: typeof a.alt === 'string' ? a.alt : '',
    width: String(Math.round(Number(a.width) / EMU_PER_PX)),
    height: String(Math.round(Number(a.height) / EMU_PER_PX)),
  };
  const filter = pictureFilter(a.format);
  if (filter) attrs.style = filter;
  return attrs;
}

const Image = Node.create<SchemaOptions>({
  name: 'image',
  group: 'inline',
  inline: true,
  atom: true,
  draggable: true,
  addOptions: () => ({}),
  addAttributes() {
    return {
      mediaId: {
        default: null,
        parseHTML: (el: HTMLElement) => numberAttr(el, 'data-media-id'),
        renderHTML: () => ({}),
      },
      width: carried(952500),
      height: carried(952500),
      alt: carried(),
      name: carried(),
      decorative: carried(false),
      hidden: carried(false),
      anchor: carried(),
      format: carried(),
      link: carried(),
    };
  },
  parseHTML: () => [{ tag: 'img[data-media-id]' }],
  renderHTML: ({ node }) => ['img', imageAttrs(node.attrs)],
  addNodeView() {
    return nodeViews.get('image')?.(this.options) ?? null;
  },
});

const Drawing = Node.create<SchemaOptions>({
  name: 'drawing',
  addOptions: () => ({}),
  group: 'inline',
  inline: true,
  atom: true,
  selectable: true,
  draggable: false,
  addAttributes: () => ({ value: carried() }),
  renderHTML({ node }) {
    const lent = nodeHtml.get('drawing');
    if (lent) return lent(node);
    const v = isObj(node.attrs.value) ? node.attrs.value : {};
    const w = Math.max(1, Math.round(Number(v.width ?? 0) / EMU_PER_PX));
    const h = Math.max(1, Math.round(Number(v.height ?? 0) / EMU_PER_PX));
    const attrs: Record<string, string> = {
      class: 'drawing-wrap',
      contenteditable: 'false',
      style: `width: ${w}px; height: ${h}px`,
    };
    if (typeof v.preset === 'string') attrs['data-preset'] = v.preset;
    return ['span', attrs];
  },
  addNodeView() {
    return nodeViews.get('drawing')?.(this.options) ?? null;
  },
});

function verticalMark(name: 'superscript' | 'subscript', tag: 'sup' | 'sub', other: string) {
  return Mark.create({
    name,
    excludes: other,
    parseHTML: () => [{ tag }],
    renderHTML: () => [tag, 0],
  });
}

const Superscript = verticalMark('superscript', 'sup', 'subscript');
const Subscript = verticalMark('subscript', 'sub', 'superscript');

const UnderlineKind = Underline.extend({
  addAttributes() {
    return {
      kind: {
        default: 'single',
        parseHTML: (el: HTMLElement) => el.getAttribute('data-u') ?? 'single',
        renderHTML: (a: Attrs) =>
          a.kind && a.kind !== 'single' ? { 'data-u': String(a.kind) } : {},
      },
    };
  },
});

const TextStyle = Mark.create({
  name: 'textStyle',
  addAttributes: () => ({
    font: carried(),
    size: carried(),
    color: carried(),
    highlight: carried(),
    extra: carried(),
  }),
  parseHTML: () => [{ tag: 'span.text-style' }],
  renderHTML({ mark }) {
    const { style, classes } = textStyleCss(mark.attrs as never);
    const attrs: Record<string, string> = { class: ['text-style', ...classes].join(' ') };
    if (style) attrs.style = style;
    return ['span', attrs, 0];
  },
});

const CharStyle = Mark.create({
  name: 'charStyle',
  addAttributes: () => ({
    id: {
      default: null,
      parseHTML: (el: HTMLElement) => el.getAttribute('data-cstyle'),
      renderHTML: () => ({}),
    },
  }),
  parseHTML: () => [{ tag: 'span[data-cstyle]' }],
  renderHTML: ({ mark }) => [
    'span',
    { class: 'char-style', 'data-cstyle': String(mark.attrs.id ?? '') },
    0,
  ],
});

// Addresses that would run script when followed are not made links.
// eslint-disable-next-line no-control-regex -- a browser skips leading control characters too
const scriptScheme = /^[\s\u0000-\u001f]*(javascript|vbscript|data)\s*:/i;

function linkTarget(link: unknown, withSubject: boolean): { href: string | null; kind: string } {
  const target = isObj(link) && isObj(link.target) ? link.target : {};
  const kind = typeof target.kind === 'string' ? target.kind : '';
  if (kind === 'url' && typeof target.value === 'string') {
    return { href: scriptScheme.test(target.value) ? null : target.value, kind };
  }
  if (kind === 'bookmark' && typeof target.value === 'string')
    return { href: '#' + target.value, kind };
  if (kind === 'email' && isObj(target.value) && typeof target.value.address === 'string') {
    const subject = target.value.subject;
    const query =
      withSubject && typeof subject === 'string' ? '?subject=' + encodeURIComponent(subject) : '';
    return { href: 'mailto:' + target.value.address + query, kind };
  }
  return { href: null, kind };
}

const Link = Mark.create({
  name: 'link',
  inclusive: false,
  addAttributes: () => ({ link: carried() }),
  renderHTML({ mark }) {
    const link = mark.attrs.link;
    const { href, kind } = linkTarget(link, true);
    const tooltip =
      isObj(link) && typeof link.tooltip === 'string'
        ? link.tooltip
        : (linkTarget(link, false).href ?? '');
    const attrs: Record<string, string> = {
      class: 'doc-link',
      'data-link': kind,
      rel: 'noopener noreferrer',
      title: tooltip + '\n' + translate('write.link.followTip'),
    };
    if (href !== null) attrs.href = href;
    return ['a', attrs, 0];
  },
});

const Field = Node.create({
  name: 'field',
  group: 'inline',
  inline: true,
  atom: true,
  selectable: true,
  addAttributes: () => ({
    kind: carried({ kind: 'page' }),
    cached: carried(''),
    locked: carried(),
  }),
  parseHTML: () => [
    {
      tag: 'span.field[data-field-kind]',
      getAttrs: (el: HTMLElement) => {
        let kind: unknown;
        try {
          kind = JSON.parse(el.getAttribute('data-field-kind') ?? '');
        } catch {
          return false;
        }
        if (!isObj(kind)) return false;
        const cached = el.getAttribute('data-cached') ?? el.textContent ?? '';
        return { kind, cached, locked: el.getAttribute('data-locked') === 'true' ? true : null };
      },
    },
  ],
  renderHTML({ node }) {
    const kind = isObj(node.attrs.kind) ? node.attrs.kind : { kind: 'page' };
    const attrs: Record<string, string> = {
      class: 'field',
      'data-field': String(kind.kind ?? ''),
      'data-field-kind': JSON.stringify(kind),
      'data-cached': String(node.attrs.cached ?? ''),
      contenteditable: 'false',
    };
    if (node.attrs.locked) attrs['data-locked'] = 'true';
    return ['span', attrs, ['span', { class: 'field-cached' }, String(node.attrs.cached ?? '')]];
  },
});

const NoteRef = Node.create({
  name: 'noteRef',
  group: 'inline',
  inline: true,
  atom: true,
  selectable: true,
  addAttributes: () => ({
    id: carried(),
    kind: carried('foot'),
    customMark: carried(false),
    mark: carried(''),
  }),
  renderHTML: ({ node }) => [
    'sup',
    {
      class: 'note-ref',
      'data-note-id': String(node.attrs.id ?? ''),
      'data-note-kind': String(node.attrs.kind),
      // A custom mark shows its own text in place of the note's number.
      ...(node.attrs.customMark === true ? { 'data-mark': String(node.attrs.mark ?? '') } : {}),
      contenteditable: 'false',
    },
  ],
});

function anchorMark(name: string, family: 'comment' | 'bookmark', end: 'start' | 'end') {
  return Node.create({
    name,
    group: 'inline',
    inline: true,
    atom: true,
    selectable: false,
    draggable: false,
    renderText: () => '',
    addAttributes: () =>
      name === 'bookmarkStart' ? { id: carried(), name: carried('') } : { id: carried() },
    renderHTML({ node }) {
      const attrs: Record<string, string> = {
        class: `${family}-mark ${family}-${end}`,
        contenteditable: 'false',
      };
      if (family === 'comment') attrs[`data-comment-${end}`] = String(node.attrs.id ?? '');
      else attrs['data-bookmark-id'] = String(node.attrs.id ?? '');
      if (name === 'bookmarkStart') attrs['data-bookmark'] = String(node.attrs.name ?? '');
      return ['span', attrs];
    },
  });
}

function columnsStyle(columns: unknown): { style: string; count: number; unequal: boolean } {
  const c = isObj(columns) ? columns : {};
  const count = typeof c.count === 'number' && c.count > 0 ? c.count : 1;
  const unequal =
    count > 1 && c.equal === false && Array.isArray(c.widths) && c.widths.length === count;
  if (count <= 1) return { style: '', count, unequal };
  if (unequal)
    return { style: `column-count: ${count}; column-gap: 0; column-fill: balance`, count, unequal };
  const gap = ((typeof c.spacing === 'number' ? c.spacing : 720) / TWIPS_PER_PX).toFixed(1);
  const rule = c.separator === true ? '; column-rule: 1px solid currentColor' : '';
  return {
    style: `column-count: ${count}; column-gap: ${gap}px; column-fill: balance${rule}`,
    count,
    unequal,
  };
}

const Columns = Node.create({
  name: 'columns',
  group: 'block',
  content: 'block+',
  addAttributes: () => ({ section: carried(), columns: carried() }),
  renderHTML({ node }) {
    const { style, count, unequal } = columnsStyle(node.attrs.columns);
    const attrs: Record<string, string> = {
      class: 'section-columns',
      'data-columns': String(count),
    };
    if (unequal) attrs['data-unequal'] = '';
    if (style) attrs.style = style;
    return ['div', attrs, 0];
  },
});

const TocNode = Node.create({
  name: 'toc',
  group: 'block',
  atom: true,
  selectable: true,
  addAttributes: () => ({
    id: carried(null, false),
    fromLevel: carried(1),
    toLevel: carried(3),
    title: carried(),
    entries: carried([]),
    caption: carried(),
  }),
  renderHTML: ({ node }) => tocSpec(node),
  addNodeView() {
    return ({ node, decorations }) => new TocView(node, decorations);
  },
});

const Notes = Node.create({
  name: 'notes',
  content: 'note+',
  isolating: true,
  defining: true,
  renderHTML: () => ['div', { class: 'notes-area', 'data-testid': 'notes-area' }, 0],
});

const NoteNode = Node.create({
  name: 'note',
  content: 'block+',
  isolating: true,
  defining: true,
  addAttributes: () => ({ id: carried(), kind: carried('foot') }),
  renderHTML: ({ node }) => [
    'div',
    {
      class: 'note',
      'data-note-id': String(node.attrs.id ?? ''),
      'data-note-kind': String(node.attrs.kind),
    },
    0,
  ],
});

function tableStyle(props: JsonObject, colWidths: number[], grid: number): Record<string, string> {
  const parts: string[] = [];
  const out: Record<string, string> = {};
  if (colWidths.length >= grid && grid > 0) {
    const sum = colWidths.slice(0, grid).reduce((s, w) => s + w, 0);
    parts.push('width: ' + px1(sum));
  }
  const indent = typeof props.indent === 'number' ? props.indent : undefined;
  if (props.alignment === 'center') parts.push('margin-left: auto', 'margin-right: auto');
  else if (props.alignment === 'right') parts.push('margin-left: auto', 'margin-right: 0');
  else if (indent !== undefined) parts.push('margin-left: ' + px1(indent));
  if (props.layout === 'autofit' && colWidths.length === 0) parts.push('table-layout: auto');
  if (isObj(props.floating)) {
    const f = props.floating;
    const n = (k: string) => (typeof f[k] === 'number' ? (f[k] as number) : 0);
    if (f.xSpec === 'center') {
      parts.push(
        'margin-left: auto',
        'margin-right: auto',
        'margin-top: ' + px1(n('topFromText')),
        'margin-bottom: ' + px1(n('bottomFromText')),
      );
    } else {
      const right = f.xSpec === 'end' || f.xSpec === 'outside';
      parts.push('float: ' + (right ? 'right' : 'left'));
      parts.push(
        'margin-top: ' + px1(n('topFromText') + (f.ySpec != null ? 0 : Math.max(0, n('y') - 1))),
      );
      parts.push('margin-bottom: ' + px1(n('bottomFromText')));
      if (right) parts.push('margin-left: ' + px1(n('leftFromText')), 'margin-right: 0');
      else
        parts.push(
          'margin-right: ' + px1(n('rightFromText')),
          'margin-left: ' + px1(f.xSpec != null ? 0 : Math.max(0, n('x'))),
        );
    }
  }
  // A table of no style of its own takes the default table style, which
  // draws no borders: only the gridlines show where its cells are.
  if (isObj(props.borders) || props.style == null) {
    out['data-borders'] = '';
    const b = isObj(props.borders) ? props.borders : {};
    const sides: [string, string][] = [
      ['--tb-top', 'top'],
      ['--tb-left', 'left'],
      ['--tb-bottom', 'bottom'],
      ['--tb-right', 'right'],
      ['--tb-ih', 'insideH'],
      ['--tb-iv', 'insideV'],
    ];
    for (const [variable, side] of sides)
      parts.push(
        `${variable}: ${borderCss(b[side]) ?? '1px dashed var(--write-gridline, transparent)'}`,
      );
  }
  if (parts.length) out.style = parts.join('; ');
  return out;
}

const TableNode = Table.extend({
  addAttributes: () => ({ id: carried(null, false), props: carried() }),
  addProseMirrorPlugins() {
    return (this.parent?.() ?? []).map(withoutTableRepair);
  },
  renderHTML({ node }) {
    const props = isObj(node.attrs.props) ? node.attrs.props : {};
    const colWidths = Array.isArray(props.colWidths)
      ? props.colWidths.map((w) => (typeof w === 'number' ? w : 0))
      : [];
    let grid = 0;
    node.forEach((row) => {
      let span = gridBefore(row.attrs.props);
      row.forEach((cell) => {
        span += Math.max(1, Number(cell.attrs.colspan) || 1);
      });
      grid = Math.max(grid, span);
    });
    const cols: unknown[] = [];
    for (let i = 0; i < grid; i++) {
      const w = colWidths[i];
      cols.push(['col', w !== undefined && w > 0 ? { style: 'width: ' + px1(w) } : {}]);
    }
    return [
      'table',
      tableStyle(props, colWidths, grid),
      ['colgroup', ...cols],
      ['tbody', 0],
    ] as never;
  },
}).configure({ resizable: false, View: null });

const TableRowNode = TableRow.extend({
  content: 'tableCell*',
  addAttributes: () => ({ id: carried(null, false), props: carried() }),
  renderHTML({ node }) {
    const props = isObj(node.attrs.props) ? node.attrs.props : {};
    const attrs: Record<string, string> = {};
    if (props.header === true) attrs['data-header'] = '';
    if (props.cantSplit === true) attrs['data-cant-split'] = '';
    const height =
      isObj(props.height) && typeof props.height.value === 'number' ? props.height.value : 0;
    if (height > 0) attrs.style = 'height: ' + (height / TWIPS_PER_PX).toFixed(1) + 'px';
    return ['tr', attrs, 0];
  },
});

const TableCellNode = TableCell.extend({
  addAttributes() {
    return {
      ...this.parent?.(),
      id: carried(null, false),
      shading: carried(),
      width: carried(),
      extra: carried(),
      vMerge: carried(null, false),
      continues: carried(null, false),
    };
  },
  renderHTML({ node, HTMLAttributes }) {
    const parts: string[] = [];
    const colour = colourCss(node.attrs.shading);
    if (colour) parts.push('background-color: ' + colour);
    // The cell's own borders win over the table's.
    const borders = isObj(node.attrs.extra) ? node.attrs.extra.borders : undefined;
    if (isObj(borders))
      for (const side of ['top', 'left', 'bottom', 'right']) {
        const text = borderCss(borders[side]);
        if (text) parts.push(`border-${side}: ${text}`);
      }
    return [
      'td',
      mergeAttributes(HTMLAttributes, parts.length ? { style: parts.join('; ') } : {}),
      0,
    ];
  },
});

/** The editor's extensions, in their fixed order. */
export function schemaExtensions(options: SchemaOptions = {}): AnyExtension[] {
  return [
    StarterKit.configure({
      document: false,
      undoRedo: false,
      blockquote: false,
      codeBlock: false,
      code: false,
      horizontalRule: false,
      link: false,
      trailingNode: false,
      underline: false,
    }),
    UnderlineKind,
    Doc,
    BlockGroup,
    FennoryAttributes,
    ParagraphCss,
    Title,
    PageBreak,
    Image.configure(options),
    Drawing.configure(options),
    Superscript,
    Subscript,
    TextStyle,
    CharStyle,
    TableNode,
    TableRowNode,
    TableCellNode,
    Field,
    NoteRef,
    anchorMark('commentStart', 'comment', 'start'),
    anchorMark('commentEnd', 'comment', 'end'),
    anchorMark('bookmarkStart', 'bookmark', 'start'),
    anchorMark('bookmarkEnd', 'bookmark', 'end'),
    ColumnBreak,
    Link,
    Columns,
    TocNode,
    Notes,
    NoteNode,
  ];
}

let shared: Schema | null = null;

/** The schema for conversions outside the main editor, built once. */
export function sharedSchema(): Schema {
  shared ??= getSchema(schemaExtensions());
  return shared;
}
