// The font, paragraph, tabs and paragraph borders dialogs opened by id. The
// font and paragraph dialogs apply their result in the editor (the editing
// pipeline sends it); tabs and borders go as one paragraph command each.
import { useEffect, useState, useSyncExternalStore } from 'react';
import type { Editor } from '@tiptap/core';
import type { EditorState } from '@tiptap/pm/state';
import { useLanguage } from '../../app/i18n/react';
import type { SyncController } from '../sync/controller';
import type { WriteFeatures } from '../features/features';
import { marksToRun } from '../convert/toModel';
import type { RunProps } from '../model/props';
import type { JsonObject } from '../model/types';
import { applyRunProps, selectedParagraphs } from '../styles/directFormatting';
import { cursorMarks, fontAtCursor, type StyleSheet } from '../styles/resolve';
import { BordersShadingDialog } from './BordersShadingDialog';
import { bordersFormOf, bordersPatch } from './bordersForm';
import { FontDialog } from './FontDialog';
import { runDifference } from './fontForm';
import { ParagraphDialog, type ParagraphTab } from './ParagraphDialog';
import { applyParagraphChange, paragraphChange, paragraphFormOf } from './paragraphForm';
import { TabsDialog } from './TabsDialog';
import {
  effectiveParagraph,
  effectiveTabs,
  ownParagraphProps,
  tabsDifference,
} from '../styles/tabStops';

/** The direct run formatting at the cursor, with the font and size in effect filled in. */
export function fontDialogInitial(sheet: StyleSheet | null, state: EditorState): RunProps {
  const run: RunProps = { ...(marksToRun(cursorMarks(state)).props ?? {}) };
  const shown = fontAtCursor(sheet, state);
  run.font ??= { kind: 'named', value: shown.font };
  run.size ??= shown.size;
  return run;
}

export function FormatDialogs({
  dialog,
  editor,
  controller,
  features,
  onClose,
}: {
  dialog: string | null;
  editor: Editor | null;
  controller: SyncController;
  features: WriteFeatures;
  onClose: () => void;
}) {
  const language = useLanguage();
  const { ui } = features;
  const tab = useSyncExternalStore(ui.subscribe, () => ui.getState().paragraphTab) as ParagraphTab;
  // Each opening reads the selection once; the dialogs keep their own values while open.
  const [opened, setOpened] = useState<{ dialog: string | null; state: EditorState | null }>({
    dialog: null,
    state: null,
  });
  if (opened.dialog !== dialog) setOpened({ dialog, state: editor?.state ?? null });
  const state = opened.dialog === dialog ? opened.state : (editor?.state ?? null);
  const sheet = features.styleSheet;
  const first = state ? selectedParagraphs(state)[0]?.node : undefined;
  const blocks = () =>
    editor
      ? selectedParagraphs(editor.state)
          .map(({ node }) => node.attrs.id as unknown)
          .filter((id): id is number => typeof id === 'number')
      : [];
  const send = (patch: JsonObject) => {
    const ids = blocks();
    if (ids.length) void controller.run({ type: 'setParagraphProps', blocks: ids, patch });
  };
  const fontInitial = dialog === 'font' && state ? fontDialogInitial(sheet, state) : null;
  const paragraphInitial =
    dialog === 'paragraph' && first
      ? paragraphFormOf(effectiveParagraph(sheet, first), language)
      : null;
  const tabsInitial = dialog === 'tabs' && first ? effectiveTabs(sheet, first) : null;
  const own = dialog === 'bordersShading' && first ? ownParagraphProps(first) : null;
  const needsParagraph = dialog === 'paragraph' || dialog === 'tabs' || dialog === 'bordersShading';
  // Asked for with no paragraph in the selection, these stay closed.
  useEffect(() => {
    if (needsParagraph && !first) onClose();
  }, [needsParagraph, first, onClose]);
  return (
    <>
      <FontDialog
        open={fontInitial !== null}
        initial={fontInitial ?? {}}
        onClose={onClose}
        onSubmit={(run) => {
          onClose();
          if (!editor || editor.isDestroyed || !fontInitial) return;
          const diff = runDifference(fontInitial, run);
          if (Object.keys(diff).length) applyRunProps(editor.view, diff);
          editor.commands.scrollIntoView();
        }}
      />
      <ParagraphDialog
        open={paragraphInitial !== null}
        initial={paragraphInitial}
        tab={tab === 'breaks' ? 'breaks' : 'indents'}
        onTab={(next) => ui.set({ paragraphTab: next })}
        onClose={onClose}
        onSubmit={(form) => {
          onClose();
          if (editor && paragraphInitial)
            applyParagraphChange(editor, paragraphChange(paragraphInitial, form));
        }}
      />
      <TabsDialog
        open={tabsInitial !== null}
        initial={tabsInitial}
        onClose={onClose}
        onSubmit={(stops) => {
          onClose();
          const tabs = tabsDifference(tabsInitial ?? [], stops);
          if (tabs.length) send({ tabs });
        }}
      />
      <BordersShadingDialog
        open={own !== null}
        initial={own ? bordersFormOf(own.borders ?? {}, own.shading) : null}
        onClose={onClose}
        onSubmit={(form) => {
          onClose();
          send(bordersPatch(form, own?.borders ?? {}) as JsonObject);
        }}
      />
    </>
  );
}
