// The Layout tab's Page Setup group: margins, orientation, size, columns and
// breaks of the caret's section. Checked entries compare against that
// section's page (else the document's), with the presets' tolerance.
import type { MenuEntry } from '../../app/controls/buttons';
import { DropdownButton } from '../../app/controls/buttons';
import type { TabContext } from '../frame/homeTab';
import type { RibbonGroup, RibbonTab } from '../frame/ribbonLayout';
import type { JsonObject } from '../model/types';
import type { ColumnSpec } from '../pages/sections';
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
} from './sectionSetup';

const MARGIN_LABELS: Record<MarginPreset, string> = {
  normal: 'write.margins.normal',
  narrow: 'write.margins.narrow',
  moderate: 'write.margins.moderate',
  wide: 'write.margins.wide',
};

export function pageSetupGroup(ctx: TabContext): RibbonGroup {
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
    ],
  };
}

export function layoutTab(ctx: TabContext): RibbonTab {
  return { id: 'layout', label: ctx.t('tab.layout'), groups: [pageSetupGroup(ctx)] };
}
