// The Modify Style dialog's Format menu: the font, paragraph, borders and
// numbering dialogs opened on the style form, each handing back the form
// with its part replaced.
import { useState } from 'react';
import { Dialog } from '../../app/controls/dialog';
import { ChoiceRow, DialogForm } from '../../app/controls/form';
import { useTranslate } from '../../app/i18n/react';
import type { Translate } from '../../app/i18n/translator';
import { BordersShadingDialog } from '../formatDialogs/BordersShadingDialog';
import { bordersFormOf, bordersPatch } from '../formatDialogs/bordersForm';
import { FontDialog } from '../formatDialogs/FontDialog';
import { ParagraphDialog, type ParagraphTab } from '../formatDialogs/ParagraphDialog';
import { paragraphChange, paragraphFormOf } from '../formatDialogs/paragraphForm';
import { sampleOf } from '../styles/listNumbers';
import { isObj, type JsonObject, type NumberingTable } from '../model/types';
import type { StyleForm } from './styleForm';

export type FormatPart = 'font' | 'paragraph' | 'border' | 'numbering';

const levelSample = (level: JsonObject | undefined, index: number) =>
  level ? sampleOf(String(level.kind ?? 'decimal'), String(level.text ?? ''), 1, index) : '';

/** A list's entry: its kind, id and the samples of its first levels. */
export function listLabel(def: NumberingTable['defs'][number], t: Translate): string {
  const levels = def.levels as JsonObject[];
  const first = levels[0];
  const second = levels[1];
  const bullet = first?.kind === 'bullet';
  let samples = levelSample(first, 0);
  if (levels.length > 1 && second && second.kind !== 'bullet')
    samples += ' ' + levelSample(second, 1);
  return t(bullet ? 'list.bullet' : 'list.numbered') + ' ' + def.id + ' (' + samples + ')';
}

/** Numbering OK: the list and level, the level kept within the list; numId 0 for none. */
export function numberingChoice(
  numbering: NumberingTable,
  numId: number,
  level: number,
): { numId: number; level: number } {
  const def = numbering.defs.find((d) => d.id === numId);
  if (!def) return { numId: 0, level: 0 };
  return { numId, level: Math.max(0, Math.min(level, def.levels.length - 1)) };
}

function NumberingDialog({
  numbering,
  initial,
  onSubmit,
  onClose,
}: {
  numbering: NumberingTable;
  initial: unknown;
  onSubmit: (value: { numId: number; level: number }) => void;
  onClose: () => void;
}) {
  const t = useTranslate();
  const start = isObj(initial) ? initial : {};
  const [numId, setNumId] = useState(typeof start.numId === 'number' ? start.numId : 0);
  const [level, setLevel] = useState(typeof start.level === 'number' ? start.level : 0);
  const def = numbering.defs.find((d) => d.id === numId);
  const levels = def ? (def.levels as JsonObject[]) : [undefined];
  return (
    <Dialog
      open
      title={t('write.styles.numbering')}
      onClose={onClose}
      width="20rem"
      testId="style-numbering-dialog"
    >
      <DialogForm
        onClose={onClose}
        onSubmit={() => onSubmit(numberingChoice(numbering, numId, level))}
      >
        <ChoiceRow
          label={t('write.styles.list')}
          value={numId}
          options={[
            [0, t('write.styles.noNumbering')],
            ...numbering.defs.map((d) => [d.id, listLabel(d, t)] as const),
          ]}
          onChange={setNumId}
        />
        <ChoiceRow
          label={t('write.styles.listLevel')}
          value={level}
          disabled={!def}
          options={levels.map(
            (l, i) =>
              [
                i,
                t('write.styles.levelN', { n: i + 1 }) + (def ? ' – ' + levelSample(l, i) : ''),
              ] as const,
          )}
          onChange={setLevel}
        />
      </DialogForm>
    </Dialog>
  );
}

/** The form with a paragraph dialog's alignment, indents and spacing laid over it. */
function withParagraphChange(
  form: StyleForm,
  change: ReturnType<typeof paragraphChange>,
): StyleForm {
  const paragraph: JsonObject = { ...(form.paragraph as JsonObject) };
  if (change.alignment) paragraph.alignment = change.alignment;
  if (change.indent) {
    const indent: JsonObject = { ...(isObj(paragraph.indent) ? paragraph.indent : {}) };
    for (const [key, value] of Object.entries(change.indent))
      if (value === null) delete indent[key];
      else if (value !== undefined) indent[key] = value;
    paragraph.indent = indent;
  }
  if (change.spacing)
    paragraph.spacing = {
      ...(isObj(paragraph.spacing) ? paragraph.spacing : {}),
      ...(change.spacing as JsonObject),
    };
  return { ...form, paragraph: paragraph as StyleForm['paragraph'] };
}

export function FormatSubDialog({
  part,
  form,
  numbering,
  onDone,
}: {
  part: FormatPart;
  form: StyleForm;
  numbering: NumberingTable;
  /** The form as the sub-dialog leaves it; the unchanged form on Cancel. */
  onDone: (form: StyleForm) => void;
}) {
  const [tab, setTab] = useState<ParagraphTab>('indents');
  const [paragraphInitial] = useState(() => paragraphFormOf(form.paragraph));
  const cancel = () => onDone(form);
  switch (part) {
    case 'font':
      return (
        <FontDialog
          open
          initial={form.run}
          onClose={cancel}
          onSubmit={(run) => onDone({ ...form, run: { ...run, font: run.font ?? form.run.font } })}
        />
      );
    case 'paragraph':
      return (
        <ParagraphDialog
          open
          initial={paragraphInitial}
          tab={tab}
          onTab={setTab}
          onClose={cancel}
          onSubmit={(result) =>
            onDone(withParagraphChange(form, paragraphChange(paragraphInitial, result)))
          }
        />
      );
    case 'border': {
      const borders = form.paragraph.borders ?? {};
      return (
        <BordersShadingDialog
          open
          initial={bordersFormOf(borders, form.paragraph.shading)}
          onClose={cancel}
          onSubmit={(result) =>
            onDone({ ...form, paragraph: { ...form.paragraph, ...bordersPatch(result, borders) } })
          }
        />
      );
    }
    case 'numbering':
      return (
        <NumberingDialog
          numbering={numbering}
          initial={form.paragraph.numbering}
          onClose={cancel}
          onSubmit={(numberingRef) =>
            onDone({
              ...form,
              paragraph: { ...form.paragraph, numbering: numberingRef } as StyleForm['paragraph'],
            })
          }
        />
      );
  }
}
