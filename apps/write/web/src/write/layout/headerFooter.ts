// The header and footer dialog's form: the texts of the section edited (the
// page's whose strip was double-clicked, else the caret's; inherited from earlier sections where it has none) and the commands that
// write back only what changed. Page numbers travel as "{PAGE}" in the text
// and become page-number fields again; other fields come back as plain text.
import type { EditorState } from '@tiptap/pm/state';
import { combine, type WriteCommand } from '../commands';
import type { HeaderFooterSlot } from '../commands/section';
import { nextTempId } from '../editor/syncExtension';
import { isObj, type Block, type Inline, type JsonObject, type Section } from '../model/types';
import { storyText } from '../pages/sections';
import { sectionAtCaret } from '../pages/sectionSetup';

/** The section the dialog edits: the one at `index` (a page's), else the caret's. */
export function headerFooterSection(
  state: EditorState,
  sections: readonly Section[],
  index: number | null,
): Section | undefined {
  if (index === null || sections.length === 0) return sectionAtCaret(state, sections);
  return sections[Math.min(Math.max(0, Math.trunc(index)), sections.length - 1)];
}

export type HeaderFooterField =
  'header' | 'footer' | 'firstHeader' | 'firstFooter' | 'evenHeader' | 'evenFooter';

export interface HeaderFooterForm extends Record<HeaderFooterField, string> {
  differentFirst: boolean;
  differentOddEven: boolean;
}

/** The slots in the order they are written. */
const SLOTS: readonly [HeaderFooterField, boolean, HeaderFooterSlot][] = [
  ['header', false, 'default'],
  ['footer', true, 'default'],
  ['firstHeader', false, 'first'],
  ['firstFooter', true, 'first'],
  ['evenHeader', false, 'even'],
  ['evenFooter', true, 'even'],
];

const EMPTY: HeaderFooterForm = {
  header: '',
  footer: '',
  firstHeader: '',
  firstFooter: '',
  evenHeader: '',
  evenFooter: '',
  differentFirst: false,
  differentOddEven: false,
};

function story(section: Section | undefined, footer: boolean, slot: HeaderFooterSlot) {
  const part = section?.[footer ? 'footers' : 'headers'];
  const blocks = isObj(part) ? part[slot] : undefined;
  return Array.isArray(blocks) ? (blocks as unknown as Block[]) : undefined;
}

function inherited(
  sections: readonly Section[],
  index: number,
  footer: boolean,
  slot: HeaderFooterSlot,
) {
  for (let i = index; i >= 0; i--) {
    const blocks = story(sections[i], footer, slot);
    if (blocks) return storyText(blocks.filter((b) => b.kind === 'paragraph') as never);
  }
  return '';
}

/** The form for the caret's section, or for the document's page without sections. */
export function headerFooterForm(
  sections: readonly Section[],
  section: Section | undefined,
  page: JsonObject | null | undefined,
): HeaderFooterForm {
  const index = section ? sections.indexOf(section) : -1;
  if (index < 0) {
    const text = (v: unknown) => (typeof v === 'string' ? v : '');
    return { ...EMPTY, header: text(page?.headerText), footer: text(page?.footerText) };
  }
  const anyEven = sections.some((s) => story(s, false, 'even') || story(s, true, 'even'));
  const first = section!.titlePage === true;
  const form: HeaderFooterForm = { ...EMPTY, differentFirst: first, differentOddEven: anyEven };
  for (const [field, footer, slot] of SLOTS) {
    if ((slot === 'first' && !first) || (slot === 'even' && !anyEven)) continue;
    form[field] = inherited(sections, index, footer, slot);
  }
  return form;
}

/** One paragraph per line; "{PAGE}" becomes a page-number field. */
export function textBlocks(text: string): Block[] | null {
  if (text.trim() === '') return null;
  return text.split('\n').map((line) => {
    const inlines: Inline[] = [];
    line.split('{PAGE}').forEach((piece, i) => {
      if (i > 0) inlines.push({ kind: 'field', value: { kind: { kind: 'page' }, cached: '1' } });
      if (piece) inlines.push({ kind: 'run', value: { text: piece } });
    });
    return { kind: 'paragraph', value: { id: nextTempId(), inlines } };
  });
}

/** The commands an OK sends; null when nothing changed. */
export function headerFooterCommands(
  section: Section | undefined,
  initial: HeaderFooterForm,
  form: HeaderFooterForm,
): WriteCommand | null {
  const clean = (s: string) => s.replaceAll('\r', '');
  if (!section) {
    const header = clean(form.header);
    const footer = clean(form.footer);
    if (header === initial.header && footer === initial.footer) return null;
    return { type: 'setPage', patch: { headerText: header, footerText: footer } };
  }
  const commands: WriteCommand[] = [];
  if (form.differentFirst !== initial.differentFirst)
    commands.push({
      type: 'setSection',
      section: section.id,
      patch: { titlePage: form.differentFirst },
    });
  for (const [field, footer, slot] of SLOTS) {
    const enabled =
      slot === 'default' || (slot === 'first' ? form.differentFirst : form.differentOddEven);
    const text = enabled ? clean(form[field]) : '';
    // A disabled slot that had text is cleared; an untouched (or inherited) text is not written.
    if (text === initial[field]) continue;
    commands.push({
      type: 'setHeaderFooter',
      section: section.id,
      footer,
      slot,
      blocks: textBlocks(text),
    });
  }
  return combine(commands);
}

/** The whole number a "Start at" field holds, at least 1, or null. */
export function startNumber(text: string): number | null {
  const t = text.trim();
  return /^\d+$/.test(t) && Number(t) >= 1 ? Number(t) : null;
}

export const PAGE_NUMBER_FORMATS = [
  ['decimal', '1, 2, 3'],
  ['lowerRoman', 'i, ii, iii'],
  ['upperRoman', 'I, II, III'],
  ['lowerLetter', 'a, b, c'],
  ['upperLetter', 'A, B, C'],
] as const;
