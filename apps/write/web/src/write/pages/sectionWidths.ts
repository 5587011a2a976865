// Sections whose pages differ in width from the first section's: in print
// view their blocks move into their own text column, since the editor is as
// wide as the first section's. Only decorations; rebuilt on every document
// change and whenever the host asks (page setup or section changes).
import type { Node as PMNode } from '@tiptap/pm/model';
import { Plugin, PluginKey } from '@tiptap/pm/state';
import { Decoration, DecorationSet } from '@tiptap/pm/view';
import type { Section } from '../model/types';
import { bodyBlocks } from './blocks';
import { frameGeometry } from './sections';

export const sectionWidthsKey = new PluginKey<DecorationSet>('fennorySectionWidths');

const TWIPS_PER_PX = 15;
const SHIFT_EPSILON = 0.01;

export interface SectionWidthsOptions {
  enabled: () => boolean;
  page: () => unknown;
  sections: () => readonly Section[];
  /** A paragraph's effective left and right indents, in twips. */
  indent: (node: PMNode) => { left: number; right: number };
}

const round = (v: number) => Math.round(v * 100) / 100;
const px = (v: number) => `${round(v)}px`;

/** The decorations that shift the blocks of every section with another text column. */
export function sectionShifts(doc: PMNode, options: SectionWidthsOptions): DecorationSet {
  const sections = options.sections();
  if (!options.enabled() || sections.length < 2) return DecorationSet.empty;
  const frame = frameGeometry(sections, options.page());
  const decorations: Decoration[] = [];
  for (const { node, pos, section } of bodyBlocks(doc, sections.length)) {
    const f = frame.sections[section];
    if (!f || node.type.name === 'notes') continue;
    if (Math.abs(f.dx) < SHIFT_EPSILON && Math.abs(f.extra) < SHIFT_EPSILON) continue;
    let style: string;
    if (node.type.name === 'table') {
      const align = (node.attrs.props as { alignment?: string } | null)?.alignment;
      const left = f.dx + (align === 'center' ? f.extra / 2 : align === 'right' ? f.extra : 0);
      style = `position: relative; left: ${px(left)}`;
    } else {
      const indent = node.isTextblock ? options.indent(node) : { left: 0, right: 0 };
      style =
        `margin-left: ${px(indent.left / TWIPS_PER_PX + f.dx)}; ` +
        `margin-right: ${px(indent.right / TWIPS_PER_PX - f.extra - f.dx)}`;
    }
    // The shift and the extra width, for the tab layout's text column.
    const shift = `${round(f.dx)} ${round(f.extra)}`;
    decorations.push(
      Decoration.node(pos, pos + node.nodeSize, { 'data-section-shift': shift, style }),
    );
  }
  return DecorationSet.create(doc, decorations);
}

export function sectionWidthsPlugin(options: SectionWidthsOptions) {
  return new Plugin<DecorationSet>({
    key: sectionWidthsKey,
    state: {
      init: (_, state) => sectionShifts(state.doc, options),
      apply: (tr, value) =>
        tr.docChanged || tr.getMeta(sectionWidthsKey) ? sectionShifts(tr.doc, options) : value,
    },
    props: { decorations: (state) => sectionWidthsKey.getState(state) },
  });
}
