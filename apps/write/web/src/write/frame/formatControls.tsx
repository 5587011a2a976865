// The Home tab's direct-formatting menus and the format painter button.
import type { Editor } from '@tiptap/core';
import { localizer, type Translate } from '../../app/i18n/translator';
import { DropdownButton, RibbonButton, type MenuEntry } from '../../app/controls/buttons';
import { ColorButton } from '../../app/controls/colors';
import type { SyncController } from '../sync/controller';
import type { FormatPainter } from '../features/formatPainter';
import type { JsonObject } from '../model/types';
import { clearEffects, patchParagraphs, TEXT_EFFECTS, toggleRun } from '../styles/directFormatting';
import {
  BORDER_KINDS,
  paragraphBordersCommand,
  paragraphShadingCommand,
  setLineMultiple,
  type BorderKind,
} from '../styles/paragraphFormat';
import type { StyleSheet } from '../styles/resolve';
import type { DialogId } from '../features/dialogIds';
import type { SelectionSnapshot } from '../editor/snapshot';

export interface FormatControlsContext {
  t: Translate;
  editor: Editor;
  controller: SyncController;
  sheet: StyleSheet | null;
  snapshot: SelectionSnapshot;
  painter: FormatPainter;
  openDialog: (id: DialogId) => void;
}

const LINE_MULTIPLES = [1, 1.15, 1.5, 2, 2.5, 3];

const BORDER_LABELS: Record<BorderKind, string> = {
  bottom: 'fmt.border.bottom',
  top: 'fmt.border.top',
  left: 'fmt.border.left',
  right: 'fmt.border.right',
  none: 'fmt.border.none',
  all: 'fmt.border.all',
  outside: 'fmt.border.outline',
  inside: 'write.border.inside',
};

function focused(editor: Editor, op: (view: Editor['view']) => unknown): void {
  editor.commands.focus();
  op(editor.view);
}

export function TextEffectsMenu({ t, editor, sheet, snapshot }: FormatControlsContext) {
  const menu: MenuEntry[] = [
    ...TEXT_EFFECTS.map((effect) => ({
      id: effect,
      label: t('write.font.fx.' + effect),
      checked: (snapshot.props as JsonObject)[effect] === true,
      onSelect: () => focused(editor, (v) => toggleRun(v, sheet, effect)),
    })),
    { separator: true },
    {
      id: 'clear',
      label: t('write.clearEffects'),
      onSelect: () => focused(editor, clearEffects),
    },
  ];
  return <DropdownButton label={t('write.textEffects')} icon="effects" menu={menu} />;
}

export function LineSpacingMenu({ t, editor, snapshot: s, openDialog }: FormatControlsContext) {
  const hasBefore = (s.before ?? 0) > 0;
  // An unknown space after counts as some.
  const hasAfter = s.after === null || s.after > 0;
  const menu: MenuEntry[] = [
    ...LINE_MULTIPLES.map((lines) => ({
      id: String(lines),
      label: lines.toLocaleString(localizer.current || 'en', { minimumFractionDigits: 1 }),
      checked: s.line !== null && Math.abs(s.line - lines) < 1e-9,
      onSelect: () => focused(editor, (v) => setLineMultiple(v, lines)),
    })),
    { separator: true },
    {
      id: 'options',
      label: t('write.lineSpacingOptions'),
      onSelect: () => openDialog('paragraph'),
    },
    {
      id: 'before',
      label: t(hasBefore ? 'write.removeSpaceBefore' : 'write.addSpaceBefore'),
      onSelect: () =>
        focused(editor, (v) => patchParagraphs(v, 'spacing', { before: hasBefore ? 0 : 240 })),
    },
    {
      id: 'after',
      label: t(hasAfter ? 'write.removeSpaceAfter' : 'write.addSpaceAfter'),
      onSelect: () =>
        focused(editor, (v) => patchParagraphs(v, 'spacing', { after: hasAfter ? 0 : 160 })),
    },
  ];
  return <DropdownButton label={t('write.lineSpacing')} icon="lineSpacing" menu={menu} />;
}

export function ParagraphBordersMenu({
  t,
  editor,
  controller,
  snapshot,
  openDialog,
}: FormatControlsContext) {
  const checked = (kind: BorderKind): boolean | undefined => {
    if (kind === 'inside') return snapshot.borders.between;
    return kind === 'top' || kind === 'bottom' || kind === 'left' || kind === 'right'
      ? snapshot.borders[kind]
      : undefined;
  };
  const menu: MenuEntry[] = BORDER_KINDS.map((kind) => ({
    id: kind,
    label: t(BORDER_LABELS[kind]),
    checked: checked(kind),
    onSelect: () => {
      const command = paragraphBordersCommand(editor.state, kind);
      if (command) void controller.run(command);
    },
  }));
  menu.push(
    { separator: true },
    {
      id: 'dialog',
      label: t('write.w5.bordersShadingDots'),
      onSelect: () => openDialog('bordersShading'),
    },
  );
  return (
    <DropdownButton
      label={t('write.paragraphBorders')}
      icon="borders"
      testId="paragraph-borders"
      menu={menu}
    />
  );
}

export function ParagraphShadingButton({ t, editor, controller }: FormatControlsContext) {
  return (
    <ColorButton
      label={t('write.paragraphShading')}
      kind="fill"
      testId="paragraph-shading"
      onSelect={(color) => {
        const command = paragraphShadingCommand(editor.state, color as JsonObject | null);
        if (command) void controller.run(command);
      }}
    />
  );
}

export function FormatPainterButton({ t, editor, painter }: FormatControlsContext) {
  return (
    <RibbonButton
      label={t('write.formatPainter')}
      tooltip={t('write.formatPainterTip')}
      icon="painter"
      showLabel
      shortcut="Mod+Shift+C"
      testId="format-painter"
      pressed={painter.active}
      onClick={() => (painter.active ? painter.end() : painter.copy(editor.state, false))}
      onDoubleClick={() => painter.copy(editor.state, true)}
    />
  );
}
