// The Layout tab: the Page Setup group (margins, orientation, size, columns,
// breaks of the caret's section, and the document's hyphenation), the
// Paragraph group's indent and spacing boxes and the Arrange group. Checked
// page entries compare against the caret's section page (else the
// document's), with the presets' tolerance.
import type { Editor } from '@tiptap/core';
import type { EditorState } from '@tiptap/pm/state';
import type { EditorView } from '@tiptap/pm/view';
import type { MenuEntry } from '../../app/controls/buttons';
import { ButtonStack, DropdownButton } from '../../app/controls/buttons';
import { formatDecimal, TWIPS_PER_CM } from '../../app/controls/units';
import { useEditorSelector } from '../../app/controls/useEditorSelector';
import type { Translate } from '../../app/i18n/translator';
import type { WriteCommand } from '../commands';
import { effectiveParagraph } from '../styles/tabStops';
import type { TabContext } from '../features/ribbonLayout';
import type { RibbonGroup, RibbonTab } from '../features/ribbonLayout';
import type { JsonObject } from '../model/types';
import type { ColumnSpec } from '../pages/sections';
import { patchParagraphs, selectedParagraphs } from '../styles/directFormatting';
import type { StyleSheet } from '../styles/resolve';
import { SizeBox } from '../../app/controls/sizeBox';
import {
  applyColumns,
  caretPage,
  COLUMN_PRESETS,
  columnPreset,
  contentWidth,
  insertSectionBreak,
  MARGIN_PRESETS,
  marginPresetOf,
  marginsPatch,
  PAPER_SIZES,
  paperPatch,
  paperSizeOf,
  pageSetupCommand,
  presetOf,
  SECTION_KINDS,
  sectionAtCaret,
  type MarginPreset,
  type PaperSize,
} from '../pages/sectionSetup';

const MARGIN_LABELS: Record<MarginPreset, string> = {
  normal: 'write.margins.normal',
  narrow: 'write.margins.narrow',
  moderate: 'write.margins.moderate',
  wide: 'write.margins.wide',
};

/** The hyphenation zones offered, in twips; a document without one uses the first. */
export const HYPHENATION_ZONES = [360, 425, 720] as const;

/** The Hyphenation menu: each entry sends the whole settings record with one member changed. */
export function hyphenationEntries(
  t: Translate,
  settings: JsonObject,
  run: (command: WriteCommand) => void,
  language = 'en',
): MenuEntry[] {
  const auto = settings.autoHyphenation === true;
  const zone = settings.hyphenationZone ?? HYPHENATION_ZONES[0];
  const set = (member: JsonObject) => () =>
    run({ type: 'setSettings', settings: { ...settings, ...member } });
  return [
    {
      id: 'none',
      label: t('write.hyphenation.none'),
      checked: !auto,
      onSelect: set({ autoHyphenation: false }),
    },
    {
      id: 'auto',
      label: t('write.hyphenation.auto'),
      checked: auto,
      onSelect: set({ autoHyphenation: true }),
    },
    { separator: true, label: t('write.hyphenation.zone') },
    ...HYPHENATION_ZONES.map((twips) => ({
      id: `zone-${twips}`,
      label: t('write.cmValue', { n: formatDecimal(twips / TWIPS_PER_CM, 2, language) }),
      checked: zone === twips,
      onSelect: set({ hyphenationZone: twips }),
    })),
  ];
}

/** The Paragraph group's boxes: which member each sets, in which unit, from which floor. */
export const PARAGRAPH_BOXES = [
  { key: 'write.indentLeft', attr: 'indent', member: 'left', unit: 'cm', min: -31680 },
  { key: 'write.indentRight', attr: 'indent', member: 'right', unit: 'cm', min: -31680 },
  { key: 'write.spacingBefore', attr: 'spacing', member: 'before', unit: 'pt', min: 0 },
  { key: 'write.spacingAfter', attr: 'spacing', member: 'after', unit: 'pt', min: 0 },
] as const;

export type ParagraphBox = (typeof PARAGRAPH_BOXES)[number];

/** Sets a typed box value on the selected paragraphs; the edit mapper sends it. */
export function setParagraphBox(view: EditorView, box: ParagraphBox, twips: number): boolean {
  return patchParagraphs(view, box.attr, { [box.member]: Math.max(box.min, Math.round(twips)) });
}

/** The first selected paragraph's value of each box, in twips, and where it starts; null without one. */
export function paragraphBoxValues(
  state: EditorState,
  sheet: StyleSheet | null,
): { pos: number; values: number[] } | null {
  const first = selectedParagraphs(state)[0];
  if (!first) return null;
  const props = effectiveParagraph(sheet, first.node);
  return {
    pos: first.pos,
    values: PARAGRAPH_BOXES.map((b) => {
      const value = (props[b.attr] as Record<string, unknown> | undefined)?.[b.member];
      return typeof value === 'number' ? value : 0;
    }),
  };
}

/** The Paragraph group's boxes, following the selection and the paragraph's formatting. */
function ParagraphBoxes({
  t,
  editor,
  sheet,
  boxes,
}: {
  t: Translate;
  editor: Editor;
  sheet: StyleSheet | null;
  boxes: readonly ParagraphBox[];
}) {
  const shown = useEditorSelector(editor, (e) => paragraphBoxValues(e.state, sheet));
  return (
    <ButtonStack>
      {boxes.map((b) => (
        <SizeBox
          // A new paragraph starts the box afresh, dropping a text it ignored.
          key={`${b.member}-${shown?.pos ?? -1}`}
          label={t(b.key)}
          testId={`layout-${b.attr}-${b.member}`}
          unit={b.unit}
          signed
          twips={shown ? shown.values[PARAGRAPH_BOXES.indexOf(b)]! : null}
          onCommit={(twips) => {
            if (twips === null) return;
            setParagraphBox(editor.view, b, twips);
            editor.view.focus();
          }}
        />
      ))}
    </ButtonStack>
  );
}

function paragraphGroup({ t, editor, sheet }: TabContext): RibbonGroup {
  const stack = (key: string, boxes: readonly ParagraphBox[]) => (
    <ParagraphBoxes key={key} t={t} editor={editor} sheet={sheet} boxes={boxes} />
  );
  return {
    label: t('group.paragraph'),
    items: [
      stack('indent', PARAGRAPH_BOXES.slice(0, 2)),
      stack('spacing', PARAGRAPH_BOXES.slice(2)),
    ],
  };
}

export function pageSetupGroup(ctx: TabContext, language = 'en'): RibbonGroup {
  const { t, editor, controller } = ctx;
  const { sections } = controller;
  const page = caretPage(editor.state, sections, controller.page);
  const section = sectionAtCaret(editor.state, sections);
  const change = (patch: JsonObject) => {
    const command = pageSetupCommand(editor.state, controller.sections, { page: patch });
    if (command) void controller.run(command);
  };
  const margin = marginPresetOf(page);
  const margins: MenuEntry[] = [
    ...(Object.keys(MARGIN_PRESETS) as MarginPreset[]).map((name) => ({
      id: name,
      label: t(MARGIN_LABELS[name]),
      checked: margin === name,
      onSelect: () => change(marginsPatch(name)),
    })),
    { separator: true },
    { id: 'custom', label: t('write.customMargins'), onSelect: () => ctx.openDialog('pageSetup') },
  ];
  const landscape = page?.orientation === 'landscape';
  const orientation: MenuEntry[] = (['portrait', 'landscape'] as const).map((o) => ({
    id: o,
    label: t('print.' + o),
    checked: (o === 'landscape') === landscape,
    onSelect: () => change({ orientation: o }),
  }));
  const paper = paperSizeOf(page);
  const sizes: MenuEntry[] = (Object.keys(PAPER_SIZES) as PaperSize[]).map((size) => ({
    id: size,
    label: t('print.paper.' + size),
    checked: paper === size,
    onSelect: () => change(paperPatch(size, page)),
  }));
  const width = contentWidth(section, controller.page);
  const preset = section ? presetOf(section.columns as ColumnSpec | undefined, width) : 'one';
  const columns: MenuEntry[] = [
    ...COLUMN_PRESETS.map((name) => ({
      id: name,
      label: t('write.columns.' + name),
      checked: preset === name,
      disabled: !section,
      onSelect: () => {
        const command = applyColumns(
          editor.state,
          controller.sections,
          columnPreset(name, width) as JsonObject,
          'section',
        );
        if (command) void controller.run(command);
      },
    })),
    { separator: true },
    { id: 'more', label: t('write.columns.more'), onSelect: () => ctx.openDialog('columns') },
  ];
  const breaks: MenuEntry[] = [
    {
      id: 'page',
      label: t('write.pageBreak'),
      onSelect: () => editor.chain().focus().insertContent({ type: 'pageBreak' }).run(),
    },
    {
      id: 'column',
      label: t('write.columnBreak'),
      onSelect: () => editor.chain().focus().insertContent({ type: 'columnBreak' }).run(),
    },
    { separator: true, label: t('write.sectionBreaks') },
    ...SECTION_KINDS.map((kind) => ({
      id: kind,
      label: t('write.sectionKind.' + kind),
      onSelect: () => void insertSectionBreak(editor, controller, kind),
    })),
  ];
  const menu = (key: string, icon: string, items: MenuEntry[], testId: string) => (
    <DropdownButton
      key={key}
      size="large"
      label={t(key)}
      icon={icon}
      testId={testId}
      menu={items}
    />
  );
  return {
    label: t('write.pageSetup'),
    items: [
      menu('print.margins', 'margins', margins, 'layout-margins'),
      menu('print.orientation', 'orientation', orientation, 'layout-orientation'),
      menu('write.size', 'pageSize', sizes, 'layout-size'),
      menu('write.columns.button', 'columns', columns, 'layout-columns'),
      menu('write.breaks', 'pageBreak', breaks, 'layout-breaks'),
      menu(
        'write.hyphenation',
        'lineSpacing',
        hyphenationEntries(
          t,
          controller.settings,
          (command) => void controller.run(command),
          language,
        ),
        'layout-hyphenation',
      ),
    ],
  };
}

export function layoutTab(ctx: TabContext, language = 'en'): RibbonTab {
  return {
    id: 'layout',
    label: ctx.t('tab.layout'),
    groups: [pageSetupGroup(ctx, language), paragraphGroup(ctx)],
  };
}
