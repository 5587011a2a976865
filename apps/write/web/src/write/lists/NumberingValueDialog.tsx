// Set Numbering Value: start the list at the cursor anew at a chosen value,
// or continue the list before it.
import { useEffect, useState } from 'react';
import type { Editor } from '@tiptap/core';
import { Dialog } from '../../app/controls/dialog';
import { DialogForm, RadioRow, TextRow } from '../../app/controls/form';
import { useTranslate } from '../../app/i18n/react';
import { listParagraph } from '../editor/operations';
import type { SyncController } from '../sync/controller';
import type { NumberingTable } from '../model/types';

/** The start of the list level at the cursor, 1 when the level states none. */
export function levelStart(editor: Editor, numbering: NumberingTable): number {
  const $from = editor.state.selection.$from;
  for (let d = $from.depth; d > 0; d--) {
    const attrs = $from.node(d).attrs;
    if (typeof attrs.numId !== 'number') continue;
    const level = typeof attrs.level === 'number' ? attrs.level : 0;
    const start = numbering.defs.find((def) => def.id === attrs.numId)?.levels[level]?.start;
    return typeof start === 'number' && Number.isInteger(start) && start >= 0 ? start : 1;
  }
  return 1;
}

/** The value a start field holds: a whole number of at least 0, else null. */
export function startValue(text: string): number | null {
  const trimmed = text.trim();
  return /^\d+$/.test(trimmed) ? Number(trimmed) : null;
}

function NumberingValueForm({
  editor,
  controller,
  block,
  onClose,
}: {
  editor: Editor;
  controller: SyncController;
  block: number;
  onClose: () => void;
}) {
  const t = useTranslate();
  const [mode, setMode] = useState<'restart' | 'continue'>('restart');
  const [text, setText] = useState(() => String(levelStart(editor, controller.numbering)));
  const start = startValue(text);
  const valid = mode !== 'restart' || start !== null;
  return (
    <DialogForm
      valid={valid}
      onClose={onClose}
      onSubmit={() => {
        onClose();
        void controller.run(
          mode === 'restart'
            ? { type: 'restartList', block, start: start! }
            : { type: 'continueList', block },
        );
      }}
    >
      {(
        [
          ['restart', 'write.startNewList'],
          ['continue', 'write.continuePrevious'],
        ] as const
      ).map(([value, label]) => (
        <RadioRow
          key={value}
          name="numbering-mode"
          label={t(label)}
          checked={mode === value}
          onSelect={() => setMode(value)}
        />
      ))}
      <TextRow
        label={t('write.setValueTo')}
        inputMode="numeric"
        value={text}
        disabled={mode !== 'restart'}
        invalid={!valid}
        onChange={setText}
      />
    </DialogForm>
  );
}

export function NumberingValueDialog({
  open,
  editor,
  controller,
  onClose,
}: {
  open: boolean;
  editor: Editor | null;
  controller: SyncController;
  onClose: () => void;
}) {
  const t = useTranslate();
  // It opens only at a list paragraph the native side knows.
  const block = open && editor ? listParagraph(editor.state) : null;
  useEffect(() => {
    if (open && block === null) onClose();
  }, [open, block, onClose]);
  return (
    <Dialog
      open={block !== null}
      title={t('write.setNumberingValue')}
      onClose={onClose}
      width="18rem"
      testId="numbering-value"
    >
      {editor && block !== null && (
        <NumberingValueForm
          editor={editor}
          controller={controller}
          block={block}
          onClose={onClose}
        />
      )}
    </Dialog>
  );
}
