// A comment's rich content both ways: the composer's document (the editor
// framework's JSON) to comment blocks with the plain text beside them, and
// comment blocks back into a composer document; and the @-mentions: the
// query being typed and the people who match it.
import type { JSONContent } from '@tiptap/core';
import { isObj, type JsonObject } from '../model/types';
import type { HyperlinkTarget, RunProps } from '../model/props';
import { nextTempId } from '../editor/syncExtension';
import type { Comment, User } from '../model/comments';

interface RunValue {
  text: string;
  props?: RunProps;
  link?: { target: HyperlinkTarget };
  style?: string;
}

/** The link target of an address typed in the composer. */
function targetOf(href: string): HyperlinkTarget {
  if (/^mailto:/i.test(href)) {
    const address = decodeURIComponent(href.slice(7).split('?')[0] ?? '');
    return { kind: 'email', value: { address } };
  }
  if (href.startsWith('#')) return { kind: 'bookmark', value: href.slice(1) };
  return { kind: 'url', value: href };
}

function hrefOf(target: unknown): string | null {
  if (!isObj(target)) return null;
  if (target.kind === 'url' && typeof target.value === 'string') return target.value;
  if (target.kind === 'bookmark' && typeof target.value === 'string') return '#' + target.value;
  if (target.kind === 'email' && isObj(target.value) && typeof target.value.address === 'string')
    return 'mailto:' + target.value.address;
  return null;
}

function runOf(node: JSONContent): RunValue {
  const props: RunProps = {};
  let link: RunValue['link'];
  for (const mark of node.marks ?? []) {
    if (mark.type === 'bold') props.bold = true;
    else if (mark.type === 'italic') props.italic = true;
    else if (mark.type === 'underline') props.underline = 'single';
    else if (mark.type === 'strike') props.strike = true;
    else if (mark.type === 'link' && typeof mark.attrs?.href === 'string')
      link = { target: targetOf(mark.attrs.href) };
  }
  const text = node.text ?? '';
  return {
    text,
    ...(Object.keys(props).length ? { props } : {}),
    ...(link ? { link } : {}),
    ...(link?.target.kind === 'email' && text.startsWith('@') ? { style: 'Mention' } : {}),
  };
}

const sameRun = (a: RunValue, b: RunValue) =>
  !a.style &&
  !b.style &&
  JSON.stringify(a.props ?? {}) === JSON.stringify(b.props ?? {}) &&
  JSON.stringify(a.link ?? null) === JSON.stringify(b.link ?? null);

export interface Submitted {
  content: JsonObject[];
  text: string;
}

/** The composer's document as comment blocks and plain text; null when there is no text. */
export function composerToComment(doc: JSONContent): Submitted | null {
  const paragraphs = (doc.content ?? []).filter((n) => n.type === 'paragraph');
  const texts: string[] = [];
  const blocks = paragraphs.map((paragraph) => {
    const inlines: JsonObject[] = [];
    let last: RunValue | null = null;
    let line = '';
    for (const node of paragraph.content ?? []) {
      if (node.type === 'hardBreak') {
        inlines.push({ kind: 'break', value: 'line' });
        last = null;
        line += '\n';
      } else if (node.type === 'text' && node.text) {
        const run = runOf(node);
        line += run.text;
        if (last && sameRun(last, run)) last.text += run.text;
        else {
          last = run;
          inlines.push({ kind: 'run', value: run as unknown as JsonObject });
        }
      }
    }
    texts.push(line);
    return inlines;
  });
  while (blocks.length > 1 && blocks[blocks.length - 1]!.length === 0) {
    blocks.pop();
    texts.pop();
  }
  const text = texts.join('\n').trim();
  if (!text) return null;
  const content = (blocks.length ? blocks : [[]]).map((inlines): JsonObject => ({
    kind: 'paragraph',
    value: { id: nextTempId(), inlines },
  }));
  return { content, text };
}

/** Comment blocks as a composer document, links and mentions kept. */
export function commentToComposer(content: readonly JsonObject[]): JSONContent {
  const paragraphs = content
    .filter((b) => b.kind === 'paragraph' && isObj(b.value))
    .map((b): JSONContent => {
      const inlines = (b.value as JsonObject).inlines;
      const nodes: JSONContent[] = [];
      for (const inline of Array.isArray(inlines) ? inlines : []) {
        if (!isObj(inline)) continue;
        if (inline.kind === 'break') nodes.push({ type: 'hardBreak' });
        if (inline.kind !== 'run' || !isObj(inline.value)) continue;
        const run = inline.value;
        const props = isObj(run.props) ? run.props : {};
        const marks: JSONContent['marks'] = [];
        if (props.bold === true) marks.push({ type: 'bold' });
        if (props.italic === true) marks.push({ type: 'italic' });
        if (typeof props.underline === 'string' && props.underline !== 'none')
          marks.push({ type: 'underline' });
        if (props.strike === true) marks.push({ type: 'strike' });
        const href = isObj(run.link) ? hrefOf(run.link.target) : null;
        const text = typeof run.text === 'string' ? run.text : '';
        if (href)
          marks.push({
            type: 'link',
            attrs: {
              href,
              class: href.startsWith('mailto:') && text.startsWith('@') ? 'comment-mention' : null,
            },
          });
        text.split('\n').forEach((part, i) => {
          if (i > 0) nodes.push({ type: 'hardBreak' });
          if (part) nodes.push({ type: 'text', text: part, ...(marks.length ? { marks } : {}) });
        });
      }
      return { type: 'paragraph', ...(nodes.length ? { content: nodes } : {}) };
    });
  return { type: 'doc', content: paragraphs.length ? paragraphs : [{ type: 'paragraph' }] };
}

export interface Person {
  name: string;
  address: string;
}

export const MENTION_LIMIT = 8;

/** The mention query at the end of the text before the cursor, or null. */
export function mentionQuery(before: string): string | null {
  const match = /(?:^|[\s(])@([\p{L}\p{N}._-]{0,30})$/u.exec(before);
  return match ? match[1]! : null;
}

/**
 * The people who can be mentioned: the document's people, the comments'
 * authors, the document author and the current user, one per name.
 */
export function mentionCandidates(
  people: readonly JsonObject[],
  comments: readonly Comment[],
  documentAuthor: string,
  user: User | null,
): Person[] {
  const byName = new Map<string, { name: string; address: string }>();
  const add = (name: string, address = '') => {
    const key = name.trim().toLowerCase();
    if (!key) return;
    const known = byName.get(key);
    if (!known) byName.set(key, { name: name.trim(), address });
    else if (!known.address && address) known.address = address;
  };
  for (const p of people) {
    const id = typeof p.userId === 'string' && p.userId.includes('@') ? p.userId : '';
    if (typeof p.author === 'string') add(p.author, id);
  }
  for (const c of comments) add(c.author);
  add(documentAuthor);
  if (user) add(user.name);
  return [...byName.values()]
    .map((p) => ({ name: p.name, address: p.address || p.name }))
    .sort((a, b) => a.name.localeCompare(b.name));
}

export function matchPeople(people: readonly Person[], query: string): Person[] {
  const q = query.toLowerCase();
  return people
    .filter((p) => {
      const name = p.name.toLowerCase();
      return (
        name.startsWith(q) ||
        name.split(/\s+/).some((w) => w.startsWith(q)) ||
        p.address.toLowerCase().startsWith(q)
      );
    })
    .slice(0, MENTION_LIMIT);
}
