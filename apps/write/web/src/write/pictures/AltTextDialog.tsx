// The alternative text of the selected picture or drawing. It stays closed
// without one; the change is made in the editor and sent from there.
import { useState } from 'react';
import type { Editor } from '@tiptap/core';
import { NodeSelection } from '@tiptap/pm/state';
import { Dialog } from '../../app/controls/dialog';
import { CheckRow, DialogForm } from '../../app/controls/form';
import { useTranslate } from '../../app/i18n/react';
import { canonicalDrawing } from '../model/canonical';
import { isObj, type JsonObject } from '../model/types';
import type { DialogHostProps } from '../features/dialogHosts';
import { useDialogTarget } from './dialogTarget';

interface Target {
  pos: number;
  picture: boolean;
  alt: string;
  decorative: boolean;
}

function targetOf(editor: Editor): Target | null {
  const sel = editor.state.selection;
  if (!(sel instanceof NodeSelection)) return null;
  const { node } = sel;
  if (node.type.name === 'image')
    return {
      pos: sel.from,
      picture: true,
      alt: typeof node.attrs.alt === 'string' ? node.attrs.alt : '',
      decorative: node.attrs.decorative === true,
    };
  const v = node.attrs.value as unknown;
  if (node.type.name !== 'drawing' || !isObj(v)) return null;
  return {
    pos: sel.from,
    picture: false,
    alt: typeof v.alt === 'string' ? v.alt : '',
    decorative: v.decorative === true,
  };
}

/** Writes the text (trimmed; empty for decorative objects) into the object at the target. */
function applyAlt(editor: Editor, target: Target, text: string, decorative: boolean): void {
  const alt = decorative ? '' : text.trim();
  const node = editor.state.doc.nodeAt(target.pos);
  if (!node) return;
  const { tr } = editor.state;
  if (target.picture) {
    tr.setNodeMarkup(target.pos, undefined, { ...node.attrs, alt: alt || null, decorative });
  } else {
    const value: JsonObject = { ...(node.attrs.value as JsonObject) };
    if (alt) value.alt = alt;
    else delete value.alt;
    if (decorative) value.decorative = true;
    else delete value.decorative;
    tr.setNodeAttribute(target.pos, 'value', canonicalDrawing(value));
  }
  tr.setSelection(NodeSelection.create(tr.doc, target.pos));
  editor.view.dispatch(tr);
}

function AltTextForm({
  editor,
  target,
  onClose,
}: {
  editor: Editor;
  target: Target;
  onClose: () => void;
}) {
  const t = useTranslate();
  const [text, setText] = useState(target.alt);
  const [decorative, setDecorative] = useState(target.decorative);
  return (
    <DialogForm
      onClose={onClose}
      onSubmit={() => {
        applyAlt(editor, target, text, decorative);
        onClose();
      }}
    >
      <p>{t('write.altTextQuestion')}</p>
      <textarea
        aria-label={t('write.altText')}
        data-testid="alt-text"
        rows={4}
        value={text}
        disabled={decorative}
        onChange={(e) => setText(e.target.value)}
      />
      <CheckRow label={t('write.markDecorative')} checked={decorative} onChange={setDecorative} />
    </DialogForm>
  );
}

export function AltTextDialog({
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
      title={t('write.altText')}
      onClose={onClose}
      width="20rem"
      testId="alt-text-dialog"
    >
      {editor && target && <AltTextForm editor={editor} target={target} onClose={onClose} />}
    </Dialog>
  );
}

export function AltTextHost({ dialog, editor, onClose }: DialogHostProps) {
  return <AltTextDialog open={dialog === 'altText'} editor={editor} onClose={onClose} />;
}
