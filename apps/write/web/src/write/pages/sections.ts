// Sections as pagination reads them: the geometry of every section's sheet,
// the column widths of a section, and the header and footer text of a page. A section's page falls back to the
// document's; stories missing from a section come from the nearest earlier
// section that has them, so a document that defines its header once shows it
// on every page.
import { isObj, type JsonObject, type Section } from '../model/types';
import { pageGeometry, type PageGeometry, type PageSetup } from './numbers';

const TWIPS_PER_PX = 15;
const DEFAULT_COLUMN_SPACE = 720;
const MAX_COLUMNS = 45;

function pageSetupOf(value: unknown): PageSetup | undefined {
  return isObj(value) ? (value as PageSetup) : undefined;
}

/** A section's page setup: its own page, else the document's. */
export function sectionPage(section: Section | undefined, page: unknown): PageSetup | undefined {
  return pageSetupOf(section?.page) ?? pageSetupOf(page);
}

export interface ColumnSpec {
  count?: number;
  equal?: boolean;
  spacing?: number;
  widths?: { width: number; space?: number }[];
  separator?: boolean;
}

/** Width and space after each column, in twips, filling the content width. */
export function columnWidths(
  columns: ColumnSpec | undefined,
  content: number,
): { width: number; space: number }[] {
  const n = Math.min(MAX_COLUMNS, Math.max(1, Math.round(columns?.count ?? 1)));
  const widths = columns?.widths;
  if (columns?.equal === false && widths && widths.length === n) {
    const total = widths.reduce((s, w) => s + Math.max(0, w.width) + Math.max(0, w.space ?? 0), 0);
    const scale = total > 0 && total !== content ? content / total : 1;
    return widths.map((w, i) => ({
      width: Math.round(Math.max(0, w.width) * scale),
      space: i === n - 1 ? 0 : Math.round(Math.max(0, w.space ?? 0) * scale),
    }));
  }
  const space = Math.max(0, columns?.spacing ?? DEFAULT_COLUMN_SPACE);
  const width = Math.max(0, Math.floor((content - space * (n - 1)) / n));
  return Array.from({ length: n }, (_, i) => ({ width, space: i === n - 1 ? 0 : space }));
}

/** Column boxes in pixels from the left of the text column. */
export function columnBoxes(
  columns: ColumnSpec | undefined,
  content: number,
): { x: number; width: number }[] {
  let x = 0;
  return columnWidths(columns, content).map((c) => {
    const box = { x: x / TWIPS_PER_PX, width: c.width / TWIPS_PER_PX };
    x += c.width + c.space;
    return box;
  });
}

export interface SectionFrame {
  geo: PageGeometry;
  /** Offset of the sheet in the frame. */
  x: number;
  textLeft: number;
  textWidth: number;
  /** Text left and width less those of the first section's text column. */
  dx: number;
  extra: number;
}

export interface FrameGeometry {
  sections: SectionFrame[];
  width: number;
  mixed: boolean;
  /** Padding around the first section's text column in the frame. */
  left: number;
  right: number;
}

/** Every section's sheet centred in a frame as wide as the widest sheet. */
export function frameGeometry(sections: readonly Section[], page: unknown): FrameGeometry {
  const geos = (sections.length > 0 ? sections : [undefined]).map((s) =>
    pageGeometry(sectionPage(s, page)),
  );
  const width = Math.max(...geos.map((g) => g.width));
  const frames = geos.map((geo) => {
    const x = (width - geo.width) / 2;
    return {
      geo,
      x,
      textLeft: x + geo.left,
      textWidth: geo.width - geo.left - geo.right,
      dx: 0,
      extra: 0,
    };
  });
  const ref = frames[0]!;
  for (const f of frames) {
    f.dx = f.textLeft - ref.textLeft;
    f.extra = f.textWidth - ref.textWidth;
  }
  return {
    sections: frames,
    width,
    mixed: geos.some((g) => Math.abs(g.width - width) > 0.5),
    left: ref.textLeft,
    right: width - ref.textLeft - ref.textWidth,
  };
}

type Story = JsonObject[];

function storyOf(section: Section | undefined, part: 'headers' | 'footers', slot: string) {
  const stories = section?.[part];
  if (!isObj(stories)) return undefined;
  const story = stories[slot];
  return Array.isArray(story) ? (story as Story) : undefined;
}

/** The STYLEREF result of a field kind over the page a story is shown on; none to keep the cached text. */
export type StyleRefOf = (kind: unknown) => string | null;

/** A header or footer story as plain text, with "{PAGE}" and "{NUMPAGES}" left in place. */
export function storyText(story: Story, sectionPages?: number, styleRef?: StyleRefOf): string {
  const lines: string[] = [];
  for (const block of story) {
    const value = isObj(block.value) ? block.value : block;
    const inlines = Array.isArray(value.inlines) ? value.inlines : [];
    let line = '';
    for (const inline of inlines) {
      if (!isObj(inline)) continue;
      const v = inline.value;
      if (inline.kind === 'run' && isObj(v)) line += String(v.text ?? '');
      else if (inline.kind === 'break') line += '\n';
      else if (inline.kind === 'field' && isObj(v)) {
        const kind = isObj(v.kind) ? v.kind.kind : undefined;
        if (kind === 'page') line += '{PAGE}';
        else if (kind === 'numPages') line += '{NUMPAGES}';
        else if (kind === 'sectionPages' && v.locked !== true && sectionPages !== undefined)
          line += String(sectionPages);
        else if (kind === 'styleRef' && v.locked !== true && styleRef)
          line += styleRef(v.kind) ?? String(v.cached ?? '');
        else line += String(v.cached ?? '');
      }
    }
    lines.push(line);
  }
  return lines.join('\n');
}

export interface HeaderPage {
  section: number;
  first: boolean;
  value: number;
}

/**
 * The header or footer story of a page: the first-page story on a title
 * page, the even one on even pages when any section has one, else the
 * default; none when no section up to the page's has one.
 */
export function headerFooterBlocks(
  sections: readonly Section[],
  part: 'headers' | 'footers',
  p: HeaderPage,
): Story | undefined {
  if (sections.length === 0) return undefined;
  const index = Math.min(p.section, sections.length - 1);
  const section = sections[index];
  const anyEven = sections.some((s) => storyOf(s, part, 'even'));
  const slot =
    p.first && section?.titlePage === true
      ? 'first'
      : anyEven && p.value % 2 === 0
        ? 'even'
        : 'default';
  for (let i = index; i >= 0; i--) {
    const story = storyOf(sections[i], part, slot);
    if (story) return story;
  }
  return undefined;
}

/** The header or footer text of a page before its numbers are filled in. */
export function headerFooterStory(
  sections: readonly Section[],
  page: unknown,
  part: 'headers' | 'footers',
  p: HeaderPage,
  sectionPages?: number,
  styleRef?: StyleRefOf,
): string {
  if (sections.length === 0) {
    const setup = pageSetupOf(page) as JsonObject | undefined;
    const text = setup?.[part === 'headers' ? 'headerText' : 'footerText'];
    return typeof text === 'string' ? text : '';
  }
  const story = headerFooterBlocks(sections, part, p);
  return story ? storyText(story, sectionPages, styleRef) : '';
}

export function fillNumbers(text: string, number: string, count: number): string {
  return text.replaceAll('{PAGE}', number).replaceAll('{NUMPAGES}', String(count));
}

const styleRefCache = new WeakMap<readonly Section[], boolean>();

/** Whether any header or footer story holds a STYLEREF field. */
export function storiesHoldStyleRef(sections: readonly Section[]): boolean {
  let held = styleRefCache.get(sections);
  if (held === undefined) {
    held = sections.some((s) =>
      [s.headers, s.footers].some((part) => JSON.stringify(part ?? null).includes('"styleRef"')),
    );
    styleRefCache.set(sections, held);
  }
  return held;
}
