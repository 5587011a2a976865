// Where the assistant meets the document: the selected text and its place,
// the document's context, the word processor's actions, and the editor
// transactions that put results in (each one transaction, so one undo
// step takes it back).
import type { Editor } from '@tiptap/core';
import { Fragment, Slice, type Node as PMNode, type Schema } from '@tiptap/pm/model';
import { NodeSelection, type EditorState } from '@tiptap/pm/state';
import type { AiAction, AiApply, AiContext, AiTurn, PreparedPicture } from '../../app/ai/assistant';
import type { Translate } from '../../app/i18n/translator';
import { APP_NAME } from '../../app/platform';
import type { SyncController } from '../sync/controller';
import { WordCounter } from '../editor/wordCount';
import { GROUP } from '../schema/extensions';
import {
  cleanAltText,
  cleanAnswer,
  DRAFT_TOOL,
  parseDraft,
  parseTable,
  TABLE_TOOL,
  type DraftBlock,
  type TableResult,
} from './results';
import { preparePicture } from './pictures';

export { APP_NAME };

export interface Anchor {
  from: number;
  to: number;
  text: string;
  image?: { pos: number; media: number };
}

const leafText = (node: PMNode) => (node.type.name === 'hardBreak' ? '\n' : '');

/** The selected text: the selection's, or with an empty one the whole block at the cursor. */
export function selectedRange(state: EditorState): Anchor & { paragraph: boolean } {
  const { selection, doc } = state;
  let { from, to } = selection;
  const paragraph = selection.empty;
  if (paragraph) {
    const $from = selection.$from;
    if ($from.parent.isTextblock) {
      from = $from.start();
      to = $from.end();
    }
  }
  return { from, to, text: doc.textBetween(from, to, '\n\n', leafText), paragraph };
}

function selectedPicture(state: EditorState): { pos: number; node: PMNode } | null {
  const sel = state.selection;
  return sel instanceof NodeSelection && sel.node.type.name === 'image'
    ? { pos: sel.from, node: sel.node }
    : null;
}

/** The body's blocks, through the display groups, without the notes. */
function bodyBlocks(doc: PMNode): number {
  let count = 0;
  const walk = (node: PMNode) =>
    node.forEach((child) => {
      if (child.type.name === GROUP) walk(child);
      else if (child.type.name !== 'notes') count++;
    });
  walk(doc);
  return count;
}

/** The position after the top-level block that holds `pos`. */
function afterTopBlock(doc: PMNode, pos: number): number {
  const $pos = doc.resolve(Math.min(pos, doc.content.size));
  for (let d = 1; d <= $pos.depth; d++) if ($pos.node(d).type.name !== GROUP) return $pos.after(d);
  return $pos.pos;
}

const paragraph = (schema: Schema, text: string, bold = false) =>
  schema.nodes.paragraph!.create(
    null,
    text ? schema.text(text, bold ? [schema.marks.bold!.create()] : []) : null,
  );

function draftNodes(schema: Schema, blocks: DraftBlock[]): PMNode[] {
  return blocks.map((b) =>
    b.kind === 'heading'
      ? schema.nodes.heading!.create({ level: b.level }, schema.text(b.text))
      : paragraph(schema, b.text),
  );
}

function tableNode(schema: Schema, table: TableResult): PMNode {
  const { tableRow, tableCell } = schema.nodes;
  return schema.nodes.table!.create(
    null,
    table.rows.map((row, r) =>
      tableRow!.create(
        null,
        row.map((text) =>
          tableCell!.create(null, paragraph(schema, text, table.header && r === 0)),
        ),
      ),
    ),
  );
}

export interface DocumentAiAdapter {
  app: 'write';
  appName: string;
  anchor(): Anchor;
  attachSources: {
    id: string;
    label: string;
    unavailable(): string | null;
    load(): Promise<PreparedPicture>;
  }[];
  subscribe(listener: () => void): () => void;
  hasSelection(): boolean;
  selectionLabel(): string;
  documentSize(): number;
  context(includeDocument: boolean): AiContext;
  textApply: AiApply[];
  actions: AiAction[];
}

const PLAIN =
  'Return only the resulting text – no preface, no quotes around it, no explanations, and no Markdown (no **, #, backticks, tables or list markers); it is inserted into the document exactly as you write it. Separate paragraphs with a blank line.';

export const ASK_SYSTEM =
  "Answer the user's request about their document. If the answer is text meant for the document, write it as plain text without Markdown. " +
  PLAIN.replace('it is inserted', 'it may be inserted');

const ALT_TASK =
  'Write alternative text for the attached picture, for people who cannot see it: one or two plain sentences (at most about 250 characters) saying what it shows and, if it carries information (a chart, a diagram, text in it), that information. No preface such as "Image of", no quotes, no Markdown. Write it in the language of the document.';

/** The adapter over the editor and the document's controller. */
export function documentAdapter(
  editor: Editor,
  controller: SyncController,
  t: Translate,
): DocumentAiAdapter {
  const words = new WordCounter();
  const view = () => editor.view;
  const state = () => editor.state;
  const fail = () => new Error(t('ai.write.notApplied'));

  /** Puts nodes in after the top-level block holding the selection's end. */
  const insertBlocks = (nodes: PMNode[]) => {
    const s = state();
    const at = afterTopBlock(s.doc, s.selection.to);
    try {
      view().dispatch(s.tr.insert(at, nodes).scrollIntoView());
    } catch {
      throw fail();
    }
  };

  const replaceSelection = (value: unknown, turn: AiTurn): string => {
    const s = state();
    const anchor = turn.anchor as Anchor | undefined;
    const stillThere =
      anchor &&
      anchor.to <= s.doc.content.size &&
      s.doc.textBetween(anchor.from, anchor.to, '\n\n', leafText) === anchor.text;
    const { from, to } = stillThere ? anchor : selectedRange(s);
    const lines = cleanAnswer(String(value ?? ''));
    try {
      const tr =
        lines.length <= 1
          ? s.tr.insertText(lines[0] ?? '', from, to)
          : s.tr.replace(
              from,
              to,
              new Slice(Fragment.from(lines.map((l) => paragraph(s.schema, l))), 1, 1),
            );
      view().dispatch(tr.scrollIntoView());
    } catch {
      throw fail();
    }
    return t('ai.write.replaced');
  };

  const insertText = (value: unknown): string => {
    const s = state();
    const lines = cleanAnswer(String(value ?? ''));
    insertBlocks((lines.length ? lines : ['']).map((l) => paragraph(s.schema, l)));
    return t('ai.write.inserted');
  };

  const setAlt = (value: unknown, turn: AiTurn): string => {
    const s = state();
    const anchor = (turn.anchor as Anchor | undefined)?.image;
    const atAnchor = anchor && anchor.pos < s.doc.content.size ? s.doc.nodeAt(anchor.pos) : null;
    const target =
      atAnchor?.type.name === 'image' && atAnchor.attrs.mediaId === anchor!.media
        ? { pos: anchor!.pos, node: atAnchor }
        : selectedPicture(s);
    const text = cleanAltText(String(value ?? ''));
    if (!target || text === '') throw new Error(t('ai.write.noPicture'));
    try {
      view().dispatch(
        s.tr.setNodeMarkup(target.pos, undefined, {
          ...target.node.attrs,
          alt: text,
          decorative: false,
        }),
      );
    } catch {
      throw fail();
    }
    return t('ai.write.altSet');
  };

  const replace: AiApply = { label: t('ai.write.replace'), run: replaceSelection };
  const insert: AiApply = { label: t('ai.write.insert'), run: insertText };
  const textAction = (id: string, labelKey: string, task: string): AiAction => ({
    id,
    label: t(labelKey),
    needsSelection: true,
    task: () => task,
    system: PLAIN,
    apply: [replace, insert],
  });
  const picture = () => selectedPicture(state());

  const actions: AiAction[] = [
    textAction(
      'rewrite',
      'ai.write.rewrite',
      'Rewrite the selected text so it reads better; keep its meaning, facts and language.',
    ),
    textAction(
      'shorten',
      'ai.write.shorten',
      'Shorten the selected text to about half its length; keep the key points and its language.',
    ),
    textAction(
      'expand',
      'ai.write.expand',
      'Expand the selected text with more detail and explanation (about twice as long); keep its tone and language.',
    ),
    textAction(
      'fix',
      'ai.write.fix',
      'Correct the grammar, spelling and punctuation of the selected text. Change nothing else: keep wording, meaning and language.',
    ),
    ...(['formal', 'friendly', 'concise'] as const).map((tone) =>
      textAction(
        'tone-' + tone,
        'ai.write.tone.' + tone,
        `Rewrite the selected text in a ${tone} tone; keep its meaning and language.`,
      ),
    ),
    textAction('translate-en', 'ai.write.translateEn', 'Translate the selected text into English.'),
    textAction('translate-de', 'ai.write.translateDe', 'Translate the selected text into German.'),
    {
      ...textAction('translate', 'ai.write.translateTo', ''),
      input: { placeholder: t('ai.write.translatePlaceholder'), required: true },
      task: (input) => `Translate the selected text into ${input}.`,
    },
    {
      id: 'alt',
      label: t('ai.write.describePicture'),
      task: () => ALT_TASK,
      system: PLAIN,
      unavailable: () => (picture() ? null : t('ai.write.noPicture')),
      attachments: async () => {
        const p = picture();
        if (!p) throw new Error(t('ai.write.noPicture'));
        return { images: [await preparePicture(controller, p.node, t)], text: '' };
      },
      apply: [{ label: t('ai.write.setAlt'), run: setAlt }],
    },
    {
      id: 'summarize',
      label: t('ai.write.summarize'),
      needsDocument: true,
      task: () =>
        'Summarize the full document in a few short paragraphs (or fewer for a short document).',
      system: PLAIN,
      apply: [insert],
    },
    {
      id: 'draft',
      label: t('ai.write.draft'),
      input: { placeholder: t('ai.write.draftPlaceholder'), required: true },
      task: (input) =>
        `Draft a new section for the document: ${input}. Use headings where they help. Match the document's language unless asked otherwise.`,
      tool: DRAFT_TOOL,
      parse: parseDraft,
      apply: [
        {
          label: t('ai.write.insertDraft'),
          run: (value) => {
            const blocks = value as DraftBlock[];
            insertBlocks(draftNodes(state().schema, blocks));
            return t('ai.write.insertedBlocks', { count: blocks.length });
          },
        },
      ],
    },
    {
      id: 'table',
      label: t('ai.write.table'),
      needsSelection: true,
      task: () =>
        'Turn the selected text into a table: find the records and their fields; put column headings in the first row when the data has them.',
      tool: TABLE_TOOL,
      parse: parseTable,
      apply: [
        {
          label: t('ai.write.insertTable'),
          run: (value) => {
            const table = value as TableResult;
            insertBlocks([tableNode(state().schema, table)]);
            return t('ai.write.insertedTable', {
              rows: table.rows.length,
              cols: table.rows[0]?.length ?? 0,
            });
          },
        },
      ],
    },
  ];

  const selectionLabel = () => {
    const s = state();
    if (picture()) return t('ai.write.ctxPicture');
    const range = selectedRange(s);
    if (range.text.trim() === '') return t('ai.write.ctxNone');
    return t(range.paragraph ? 'ai.write.ctxParagraph' : 'ai.write.ctxSelection', {
      count: range.text.length,
    });
  };
  const documentText = () => {
    const doc = state().doc;
    return doc.textBetween(0, doc.content.size, '\n\n', leafText);
  };

  return {
    app: 'write',
    appName: APP_NAME,
    anchor: () => {
      const s = state();
      const { from, to, text } = selectedRange(s);
      const p = picture();
      return {
        from,
        to,
        text,
        ...(p ? { image: { pos: p.pos, media: Number(p.node.attrs.mediaId) } } : {}),
      };
    },
    attachSources: [
      {
        id: 'picture',
        label: t('ai.pane.attachPicture'),
        unavailable: () => (picture() ? null : t('ai.write.noPicture')),
        load: async () => {
          const p = picture();
          if (!p) throw new Error(t('ai.write.noPicture'));
          return preparePicture(controller, p.node, t);
        },
      },
    ],
    subscribe: (listener) => {
      editor.on('selectionUpdate', listener);
      editor.on('update', listener);
      return () => {
        editor.off('selectionUpdate', listener);
        editor.off('update', listener);
      };
    },
    hasSelection: () => selectedRange(state()).text.trim() !== '',
    selectionLabel,
    documentSize: () => documentText().length,
    context: (includeDocument) => {
      const s = state();
      const text = documentText();
      return {
        app: 'write',
        title: controller.getState().name ?? 'Untitled',
        description: `Word-processor document, ${words.count(s.doc)} words, ${bodyBlocks(s.doc)} blocks.`,
        selectionLabel: selectionLabel(),
        selection: selectedRange(s).text,
        ...(includeDocument ? { document: text } : {}),
      };
    },
    textApply: [insert, replace],
    actions,
  };
}
