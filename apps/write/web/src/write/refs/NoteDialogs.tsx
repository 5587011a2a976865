// The notes dialogs: Footnote and Endnote (numbering, placement and
// inserting), Convert Notes and Note Separators.
import { useState } from 'react';
import type { Editor } from '@tiptap/core';
import { Dialog } from '../../app/controls/dialog';
import {
  ButtonRow,
  Choice,
  ChoiceRow,
  DialogButton,
  DialogForm,
  NumberRow,
  RadioRow,
} from '../../app/controls/form';
import { useTranslate } from '../../app/i18n/react';
import { combine, type WriteCommand } from '../commands';
import type { DialogId } from '../features/dialogIds';
import type { WriteFeatures } from '../features/features';
import { sectionAtCaret } from '../pages/sectionSetup';
import { isObj, type JsonObject } from '../model/types';
import type { SyncController } from '../sync/controller';
import {
  convertCommands,
  noteForm,
  noteFormCommands,
  type ConvertChoice,
  type NoteForm,
} from './noteForm';
import type { Props } from './dialogParts';
import { insertNote, type NoteKind } from './notes';

const FORMATS: [string, string][] = [
  ['decimal', '1, 2, 3, …'],
  ['lowerLetter', 'a, b, c, …'],
  ['upperLetter', 'A, B, C, …'],
  ['lowerRoman', 'i, ii, iii, …'],
  ['upperRoman', 'I, II, III, …'],
];

function run(controller: SyncController, commands: WriteCommand[]): Promise<void> {
  const command = combine(commands);
  return command ? controller.run(command) : Promise.resolve();
}

function NotesForm({ editor, controller, features, onClose }: Props) {
  const t = useTranslate();
  const sections = controller.sections;
  const atCaret = sectionAtCaret(editor.state, sections);
  const [form, setForm] = useState<NoteForm>(() => noteForm(atCaret, 'foot', controller.settings));
  const set = (patch: Partial<NoteForm>) => setForm((f) => ({ ...f, ...patch }));
  const switchKind = (kind: NoteKind) =>
    setForm((f) => noteForm(atCaret, kind, controller.settings, f.applyTo));
  const apply = () =>
    run(controller, noteFormCommands(form, sections, atCaret, controller.settings));
  const kindRow = (
    kind: NoteKind,
    label: string,
    options: [string, string][],
    value: string,
    onChange?: (v: string) => void,
    testId?: string,
  ) => (
    <div className="fny-note-kind">
      <RadioRow
        name="note-kind"
        label={t(label)}
        checked={form.kind === kind}
        onSelect={() => switchKind(kind)}
      />
      <Choice
        value={value}
        disabled={form.kind !== kind}
        testId={testId}
        options={options.map(([v, l]) => [v, t(l)] as const)}
        onChange={(v) => onChange?.(v)}
      />
    </div>
  );
  return (
    <DialogForm
      className={null}
      confirmLabel={t('write.noteDialog.insert')}
      testId="note-dialog-insert"
      onClose={onClose}
      onSubmit={() => {
        onClose();
        void apply().then(() => insertNote(editor.view, controller, form.kind));
      }}
      after={
        <DialogButton
          testId="note-dialog-apply"
          onClick={() => {
            onClose();
            void apply();
          }}
        >
          {t('write.noteDialog.apply')}
        </DialogButton>
      }
    >
      <fieldset className="fny-fieldset">
        <legend>{t('write.noteDialog.location')}</legend>
        {kindRow(
          'foot',
          'write.noteDialog.footnotes',
          [['bottom', 'write.noteDialog.bottomOfPage']],
          'bottom',
        )}
        {kindRow(
          'end',
          'write.noteDialog.endnotes',
          [
            ['document', 'write.noteDialog.endOfDocument'],
            ['section', 'write.noteDialog.endOfSection'],
          ],
          form.endAtSection ? 'section' : 'document',
          (v) => set({ endAtSection: v === 'section' }),
          'note-dialog-end-position',
        )}
      </fieldset>
      <fieldset className="fny-fieldset">
        <legend>{t('write.noteDialog.format')}</legend>
        <ChoiceRow
          label={t('write.noteDialog.numberFormat')}
          testId="note-dialog-format"
          value={form.format}
          options={FORMATS}
          onChange={(format) => set({ format })}
        />
        <NumberRow
          label={t('write.noteDialog.startAt')}
          min={1}
          value={form.start}
          onChange={(start) => set({ start })}
        />
        <ChoiceRow
          label={t('write.noteDialog.numbering')}
          testId="note-dialog-restart"
          value={form.restart}
          options={[
            ['continuous', t('write.noteDialog.continuous')],
            ['eachSection', t('write.noteDialog.eachSection')],
            ...(form.kind === 'foot'
              ? [['eachPage', t('write.noteDialog.eachPage')] as const]
              : []),
          ]}
          onChange={(restart) => set({ restart })}
        />
      </fieldset>
      <ChoiceRow
        label={t('write.noteDialog.applyTo')}
        value={form.applyTo}
        options={[
          ['whole', t('write.noteDialog.whole')],
          ['section', t('write.noteDialog.section')],
        ]}
        onChange={(applyTo) => set({ applyTo })}
      />
      <ButtonRow start>
        <DialogButton
          testId="note-dialog-convert"
          onClick={() => features.ui.openDialog('convertNotes')}
        >
          {t('write.notes.convertButton')}
        </DialogButton>
        <DialogButton
          testId="note-dialog-separators"
          onClick={() => features.ui.openDialog('separators')}
        >
          {t('write.notes.separators')}
        </DialogButton>
      </ButtonRow>
    </DialogForm>
  );
}

function ConvertForm({ controller, onClose }: Props) {
  const t = useTranslate();
  const notes = controller.notes;
  const has = (kind: NoteKind) => notes.some((n) => n.kind === kind);
  const enabled: Record<ConvertChoice, boolean> = {
    footToEnd: has('foot'),
    endToFoot: has('end'),
    swap: has('foot') && has('end'),
  };
  const [choice, setChoice] = useState<ConvertChoice>(has('foot') ? 'footToEnd' : 'endToFoot');
  return (
    <DialogForm
      className={null}
      valid={notes.length > 0}
      onClose={onClose}
      onSubmit={() => {
        onClose();
        void run(controller, convertCommands(choice, notes));
      }}
    >
      {(['footToEnd', 'endToFoot', 'swap'] as const).map((c) => (
        <label key={c} className={'fny-check-row' + (enabled[c] ? '' : ' fny-dim')}>
          <input
            type="radio"
            name="convert"
            data-testid={'convert-' + c}
            disabled={!enabled[c]}
            checked={choice === c}
            onChange={() => setChoice(c)}
          />
          <span>{t('write.notes.convert.' + c)}</span>
        </label>
      ))}
    </DialogForm>
  );
}

const SLOTS = ['footnote', 'footnoteContinuation', 'endnote', 'endnoteContinuation'] as const;
type SepChoice = 'line' | 'none' | 'text';

function slotState(value: unknown): { choice: SepChoice; text: string } {
  if (!isObj(value) || value.kind !== 'text') return { choice: 'line', text: '' };
  const text = isObj(value.value) && typeof value.value.text === 'string' ? value.value.text : '';
  return { choice: text ? 'text' : 'none', text };
}

function SeparatorsForm({ controller, onClose }: Props) {
  const t = useTranslate();
  const [map, setMap] = useState<JsonObject>(() => ({ ...controller.separators }));
  const choose = (slot: string, choice: SepChoice, text?: string) =>
    setMap((m) => {
      const next = { ...m };
      if (choice === 'line') delete next[slot];
      else if (choice === 'none') next[slot] = { kind: 'text', value: { text: '' } };
      else next[slot] = { kind: 'text', value: { text: text ?? (slotState(m[slot]).text || '…') } };
      return next;
    });
  return (
    <DialogForm
      className={null}
      onClose={onClose}
      onSubmit={() => {
        onClose();
        void controller.run({ type: 'setNoteSeparators', separators: map });
      }}
      extra={<DialogButton onClick={() => setMap({})}>{t('write.notes.sep.reset')}</DialogButton>}
    >
      {SLOTS.map((slot) => {
        const { choice, text } = slotState(map[slot]);
        return (
          <fieldset key={slot} className="fny-fieldset">
            <legend>{t('write.notes.sep.' + slot)}</legend>
            <Choice
              testId={'sep-' + slot}
              value={choice}
              options={[
                ['line', t('write.notes.sep.line')],
                ['none', t('write.notes.sep.none')],
                ['text', t('write.notes.sep.text')],
              ]}
              onChange={(next) => choose(slot, next)}
            />
            {choice === 'text' && (
              <input
                data-testid={`sep-${slot}-text`}
                value={text}
                onChange={(e) => choose(slot, 'text', e.target.value)}
              />
            )}
          </fieldset>
        );
      })}
    </DialogForm>
  );
}

const NOTE_DIALOGS = {
  notes: {
    width: '24rem',
    testId: 'note-dialog',
    title: 'write.noteDialog.title',
    Form: NotesForm,
  },
  convertNotes: {
    width: '20rem',
    testId: 'convert-notes-dialog',
    title: 'write.notes.convertTitle',
    Form: ConvertForm,
  },
  separators: {
    width: '26rem',
    testId: 'separators-dialog',
    title: 'write.notes.separatorsTitle',
    Form: SeparatorsForm,
  },
} as const;

export function NoteDialogs({
  dialog,
  editor,
  ...rest
}: {
  dialog: DialogId | null;
  editor: Editor | null;
  controller: SyncController;
  features: WriteFeatures;
  onClose: () => void;
}) {
  const t = useTranslate();
  if (!editor || dialog === null || !(dialog in NOTE_DIALOGS)) return null;
  const { width, testId, title, Form } = NOTE_DIALOGS[dialog as keyof typeof NOTE_DIALOGS];
  return (
    <Dialog open title={t(title)} onClose={rest.onClose} width={width} testId={testId}>
      <Form editor={editor} {...rest} />
    </Dialog>
  );
}
