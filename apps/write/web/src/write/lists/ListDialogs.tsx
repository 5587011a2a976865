// Define New Number Format and Define New Bullet: one level format sent for
// the selection's list paragraphs. Both open on the level at the cursor.
import { useState } from 'react';
import type { Editor } from '@tiptap/core';
import { Dialog } from '../../app/controls/dialog';
import { ChoiceRow, DialogForm, TextRow } from '../../app/controls/form';
import { useTranslate } from '../../app/i18n/react';
import type { SyncController } from '../sync/controller';
import type { DialogHostProps } from '../features/dialogHosts';
import { NumberingValueDialog } from './NumberingValueDialog';
import {
  BULLET_SYMBOLS,
  NUMBER_STYLES,
  bulletCommand,
  bulletForm,
  currentLevel,
  hasPlaceholder,
  listItems,
  numberFormatCommand,
  numberFormatForm,
  type CurrentLevel,
  type NumberFormatForm,
} from './listFormats';
import type { ListCommand } from '../commands/list';
import { sampleOf } from '../styles/listNumbers';

interface FormProps {
  editor: Editor;
  controller: SyncController;
  current: CurrentLevel;
  onClose: () => void;
}

/** Sends once no edit is in flight, so the items are the saved paragraphs. */
async function send(
  editor: Editor,
  controller: SyncController,
  make: (items: [number, number][]) => ListCommand | null,
) {
  await controller.idle();
  const command = make(listItems(editor.state));
  if (command) await controller.run(command);
}

function NumberFormatFields({ editor, controller, current, onClose }: FormProps) {
  const t = useTranslate();
  const [form, setForm] = useState<NumberFormatForm>(() => numberFormatForm(current));
  const set = (patch: Partial<NumberFormatForm>) => setForm((f) => ({ ...f, ...patch }));
  const valid = form.kind === 'none' || hasPlaceholder(form.text);
  return (
    <DialogForm
      valid={valid}
      onClose={onClose}
      onSubmit={() => {
        onClose();
        void send(editor, controller, (items) => numberFormatCommand(form, current, items));
      }}
    >
      <ChoiceRow
        label={t('write.numberStyle')}
        value={form.kind}
        options={NUMBER_STYLES}
        onChange={(kind) => set({ kind })}
      />
      <TextRow
        label={t('write.numberFormatText')}
        value={form.text}
        invalid={!valid}
        onChange={(text) => set({ text })}
      />
      <p className="fny-dialog-hint">{t('write.numberFormatHint')}</p>
      <TextRow
        label={t('write.listFont')}
        value={form.font}
        placeholder={t('write.listFontDefault')}
        onChange={(font) => set({ font })}
      />
      <ChoiceRow
        label={t('write.listAlignment')}
        value={form.alignment}
        options={[
          ['left', t('write.left')],
          ['center', t('write.centered')],
          ['right', t('write.right')],
        ]}
        onChange={(alignment) => set({ alignment })}
      />
      <div
        className="fny-list-sample"
        aria-label={t('write.preview')}
        data-testid="number-format-preview"
      >
        {[1, 2, 3].map((n) => sampleOf(form.kind, form.text, n)).join('\u00a0\u00a0')}
      </div>
    </DialogForm>
  );
}

function BulletFields({ editor, controller, current, onClose }: FormProps) {
  const t = useTranslate();
  const [initial] = useState(() => bulletForm(current));
  const [symbol, setSymbol] = useState(initial.symbol);
  const [font, setFont] = useState(initial.font);
  return (
    <DialogForm
      valid={!!symbol}
      onClose={onClose}
      onSubmit={() => {
        onClose();
        void send(editor, controller, (items) => bulletCommand(symbol, font, items));
      }}
    >
      <div role="group" aria-label={t('write.bulletSymbol')} className="fny-bullet-grid">
        {BULLET_SYMBOLS.map((s) => (
          <button
            key={s}
            type="button"
            className="fny-button"
            aria-label={s}
            aria-pressed={s === symbol}
            onClick={() => setSymbol(s)}
          >
            {s}
          </button>
        ))}
      </div>
      <TextRow
        label={t('write.listFont')}
        value={font}
        placeholder={t('write.listFontDefault')}
        onChange={setFont}
      />
      <div className="fny-list-sample" data-testid="bullet-preview">
        {symbol} {t('write.preview')}
      </div>
    </DialogForm>
  );
}

/** The list dialog the UI state names: Define New Number Format or Bullet, Set Numbering Value. */
export function ListDialogs(props: DialogHostProps) {
  const { dialog, editor, controller, onClose } = props;
  return (
    <>
      <NumberingValueDialog
        open={dialog === 'numberingValue'}
        editor={editor}
        controller={controller}
        onClose={onClose}
      />
      <DefineDialogs {...props} />
    </>
  );
}

function DefineDialogs({ dialog, editor, controller, features, onClose }: DialogHostProps) {
  const t = useTranslate();
  if (!editor || (dialog !== 'numberFormat' && dialog !== 'bulletFormat')) return null;
  const current = currentLevel(editor.state, controller.numbering, features.styleSheet);
  const props = { editor, controller, current, onClose };
  return dialog === 'numberFormat' ? (
    <Dialog
      open
      title={t('write.defineNumberFormat')}
      onClose={onClose}
      width="20rem"
      testId="number-format-dialog"
    >
      <NumberFormatFields {...props} />
    </Dialog>
  ) : (
    <Dialog
      open
      title={t('write.defineBullet')}
      onClose={onClose}
      width="18rem"
      testId="bullet-format-dialog"
    >
      <BulletFields {...props} />
    </Dialog>
  );
}
