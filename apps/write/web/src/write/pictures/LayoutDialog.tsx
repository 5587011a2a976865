// The position of the selected floating picture or drawing. It stays closed
// without one; the new anchor is written into the object in the editor and
// sent from there, so one undo step takes it back.
import { useState } from 'react';
import type { Editor } from '@tiptap/core';
import { NodeSelection } from '@tiptap/pm/state';
import { Dialog } from '../../app/controls/dialog';
import { CheckRow, Choice, DialogForm } from '../../app/controls/form';
import { parseDecimal } from '../../app/controls/units';
import { useLanguage, useTranslate } from '../../app/i18n/react';
import type { JsonObject } from '../model/types';
import { objectAnchor, withAnchor } from './arrange';
import type { DialogHostProps } from '../features/dialogHosts';
import { useDialogTarget } from './dialogTarget';
import {
  formAnchor,
  H_ALIGNS,
  layoutForm,
  relativeToChoices,
  V_ALIGNS,
  type LayoutForm,
  type PositionMode,
  type RelativeToField,
} from './layoutForm';
import './layoutDialog.css';

interface Target {
  pos: number;
  /** null for an inline object */
  anchor: JsonObject | null;
}

function targetOf(editor: Editor): Target | null {
  const sel = editor.state.selection;
  if (!(sel instanceof NodeSelection)) return null;
  const name = sel.node.type.name;
  if (name !== 'image' && name !== 'drawing') return null;
  return { pos: sel.from, anchor: objectAnchor(sel.node) };
}

function applyAnchor(editor: Editor, pos: number, anchor: JsonObject): void {
  const node = editor.state.doc.nodeAt(pos);
  if (!node || !objectAnchor(node)) return;
  const tr = editor.state.tr.setNodeMarkup(pos, undefined, withAnchor(node, anchor));
  tr.setSelection(NodeSelection.create(tr.doc, pos));
  editor.view.dispatch(tr);
}

type TextField = 'hAbs' | 'vAbs' | 'hPct' | 'vPct';

/** What one direction's box is made of: its form members and texts. */
const DIRECTIONS = {
  h: {
    legend: 'write.layout.horizontal',
    mode: 'hMode',
    align: 'hAlign',
    aligns: H_ALIGNS,
    alignValue: 'write.layout.h.',
    rows: [
      ['align', 'write.layout.alignment', null, 'write.layout.relativeTo', 'hAlignTo'],
      ['absolute', 'write.layout.absolute', 'hAbs', 'write.layout.toTheRightOf', 'hAbsTo'],
      ['relative', 'write.layout.relative', 'hPct', 'write.layout.relativeTo', 'hPctTo'],
    ],
  },
  v: {
    legend: 'write.layout.vertical',
    mode: 'vMode',
    align: 'vAlign',
    aligns: V_ALIGNS,
    alignValue: 'write.layout.v.',
    rows: [
      ['align', 'write.layout.alignment', null, 'write.layout.relativeTo', 'vAlignTo'],
      ['absolute', 'write.layout.absolute', 'vAbs', 'write.layout.below', 'vAbsTo'],
      ['relative', 'write.layout.relative', 'vPct', 'write.layout.relativeTo', 'vPctTo'],
    ],
  },
} as const satisfies Record<
  string,
  {
    rows: readonly (readonly [PositionMode, string, TextField | null, string, RelativeToField])[];
  } & Record<string, unknown>
>;

const OPTIONS = [
  ['moveWithText', 'write.layout.moveWithText'],
  ['allowOverlap', 'write.layout.allowOverlap'],
  ['lockAnchor', 'write.layout.lockAnchor'],
  ['layoutInCell', 'write.layout.layoutInCell'],
] as const;

function PositionBox({
  direction,
  form,
  update,
}: {
  direction: keyof typeof DIRECTIONS;
  form: LayoutForm;
  update: (patch: Partial<LayoutForm>) => void;
}) {
  const t = useTranslate();
  const d = DIRECTIONS[direction];
  const mode = form[d.mode];
  return (
    <fieldset className="fny-fieldset" data-testid={`layout-${direction}`}>
      <legend>{t(d.legend)}</legend>
      {d.rows.map(([rowMode, label, field, words, toField]) => {
        const off = mode !== rowMode;
        return (
          <div key={rowMode} className="fny-layout-row">
            <label>
              <input
                type="radio"
                name={`layout-${direction}`}
                data-testid={`layout-${direction}-${rowMode}`}
                checked={!off}
                onChange={() => update({ [d.mode]: rowMode })}
              />
              <span>{t(label)}</span>
            </label>
            {field === null ? (
              <Choice
                label={t(`write.layout.${d.align}`)}
                testId={`layout-${d.align}`}
                disabled={off}
                value={form[d.align]}
                options={d.aligns.map((a) => [a, t(d.alignValue + a)] as const)}
                onChange={(value) => update({ [d.align]: value })}
              />
            ) : (
              <input
                type="text"
                inputMode="decimal"
                autoComplete="off"
                className="fny-length"
                aria-label={t(`write.layout.${field}`)}
                data-testid={`layout-${field}`}
                disabled={off}
                aria-invalid={(!off && parseDecimal(form[field]) === null) || undefined}
                value={form[field]}
                onChange={(e) => update({ [field]: e.target.value })}
              />
            )}
            <span>{t(words)}</span>
            <Choice
              label={t(`write.layout.${toField}`)}
              testId={`layout-${toField}`}
              disabled={off}
              value={form[toField]}
              options={relativeToChoices(toField, form[toField]).map(
                (value) => [value, t(`write.rel.${value}`)] as const,
              )}
              onChange={(value) => update({ [toField]: value })}
            />
          </div>
        );
      })}
    </fieldset>
  );
}

function LayoutFormView({
  editor,
  target,
  anchor,
  onClose,
}: {
  editor: Editor;
  target: Target;
  anchor: JsonObject;
  onClose: () => void;
}) {
  const t = useTranslate();
  const language = useLanguage();
  const [form, setForm] = useState(() => layoutForm(anchor, language));
  const update = (patch: Partial<LayoutForm>) => setForm((f) => ({ ...f, ...patch }));
  const next = formAnchor(form, anchor);
  return (
    <DialogForm
      valid={next !== null}
      onClose={onClose}
      onSubmit={() => {
        applyAnchor(editor, target.pos, next!);
        onClose();
      }}
    >
      <PositionBox direction="h" form={form} update={update} />
      <PositionBox direction="v" form={form} update={update} />
      <fieldset className="fny-fieldset">
        <legend>{t('write.layout.options')}</legend>
        {OPTIONS.map(([member, label]) => (
          <CheckRow
            key={member}
            label={t(label)}
            checked={form[member]}
            onChange={(checked) => update({ [member]: checked })}
          />
        ))}
      </fieldset>
    </DialogForm>
  );
}

export function LayoutDialog({
  open,
  editor,
  onClose,
}: {
  open: boolean;
  editor: Editor | null;
  onClose: () => void;
}) {
  const t = useTranslate();
  const target = useDialogTarget(open, editor, targetOf, onClose);
  return (
    <Dialog
      open={target !== null}
      title={t('write.layout.title')}
      onClose={onClose}
      testId="layout-dialog"
      width="36rem"
    >
      {editor && target && target.anchor && (
        <LayoutFormView
          key={target.pos}
          editor={editor}
          target={target}
          anchor={target.anchor}
          onClose={onClose}
        />
      )}
      {editor && target && !target.anchor && (
        <DialogForm valid={false} onClose={onClose} onSubmit={() => undefined}>
          <p>{t('write.layout.inline')}</p>
        </DialogForm>
      )}
    </Dialog>
  );
}

export function LayoutDialogHost({ dialog, editor, onClose }: DialogHostProps) {
  return <LayoutDialog open={dialog === 'layout'} editor={editor} onClose={onClose} />;
}
