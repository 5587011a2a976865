// The Caption and Cross-reference dialogs' forms.
import { useRef, useState, type RefObject } from 'react';
import { flushSync } from 'react-dom';
import { CheckRow, ChoiceRow, DialogForm, FieldRow } from '../../app/controls/form';
import { useTranslate } from '../../app/i18n/react';
import type { RefShow } from '../commands';
import { nextTempId } from '../editor/syncExtension';
import {
  captionLabels,
  captionPreview,
  insertCaptionCommand,
  insertCrossReferenceCommand,
  xrefShows,
  xrefTargets,
  type XrefKind,
} from './toc';
import { useEditorUpdates, ListBox, useLabelText, type Props } from './dialogParts';

export function CaptionForm({ editor, controller, onClose }: Props) {
  const t = useTranslate();
  const labelText = useLabelText();
  const [extra, setExtra] = useState<string[]>([]);
  const [label, setLabel] = useState('Figure');
  const [below, setBelow] = useState(true);
  const [text, setText] = useState('');
  const [newLabel, setNewLabel] = useState<string | null>(null);
  const labelSelect = useRef<HTMLSelectElement>(null);
  const newLabelButton = useRef<HTMLButtonElement>(null);
  // The field gives way to the button again; the focus goes to `next` once it is shown.
  const endNewLabel = (next: RefObject<HTMLElement | null>) => {
    flushSync(() => setNewLabel(null));
    next.current?.focus();
  };
  const addLabel = () => {
    const added = newLabel?.trim();
    if (!added) return;
    setExtra((list) => [...list, added]);
    setLabel(added);
    endNewLabel(labelSelect);
  };
  const labels = captionLabels(editor.state.doc, extra);
  const preview = captionPreview(editor.state, label, below);
  const command = insertCaptionCommand(editor.state, label, below, text, 0);
  const ok = () => {
    const built = insertCaptionCommand(editor.state, label, below, text, nextTempId());
    onClose();
    if (built) void controller.run(built);
  };
  return (
    <DialogForm
      className={null}
      valid={!!command}
      testId="caption-ok"
      onSubmit={ok}
      onClose={onClose}
    >
      <FieldRow label={t('write.caption.caption')}>
        <span className="fny-caption-box">
          <span data-testid="caption-prefix">{preview}</span>
          <input value={text} autoFocus onChange={(e) => setText(e.target.value)} />
        </span>
      </FieldRow>
      <ChoiceRow
        ref={labelSelect}
        label={t('write.caption.label')}
        value={label}
        options={labels.map((l) => [l, labelText(l)] as const)}
        onChange={setLabel}
      />
      <ChoiceRow
        label={t('write.caption.position')}
        value={below ? 'below' : 'above'}
        options={[
          ['above', t('write.caption.above')],
          ['below', t('write.caption.below')],
        ]}
        onChange={(v) => setBelow(v === 'below')}
      />
      {newLabel === null ? (
        <button
          ref={newLabelButton}
          type="button"
          className="fny-button"
          onClick={() => setNewLabel('')}
        >
          {t('write.caption.newLabelDots')}
        </button>
      ) : (
        <div className="fny-caption-new">
          <FieldRow label={t('write.caption.newLabel')}>
            <input
              value={newLabel}
              autoFocus
              onChange={(e) => setNewLabel(e.target.value)}
              onKeyDown={(e) => {
                // The field's own Enter and Escape: add the label, or give it up.
                if (e.key === 'Enter') {
                  e.preventDefault();
                  addLabel();
                } else if (e.key === 'Escape') {
                  e.preventDefault();
                  e.stopPropagation();
                  endNewLabel(newLabelButton);
                }
              }}
            />
          </FieldRow>
          <button
            type="button"
            className="fny-button"
            disabled={!newLabel.trim()}
            onClick={addLabel}
          >
            {t('common.ok')}
          </button>
        </div>
      )}
    </DialogForm>
  );
}

const SHOW_KEY: Record<string, Record<RefShow, string>> = {
  note: {
    number: 'write.xref.noteNumber',
    noteFormatted: 'write.xref.showNoteFormatted',
    page: 'write.xref.showPage',
    text: 'write.xref.showText',
  },
  caption: {
    text: 'write.xref.captionEntire',
    number: 'write.xref.captionLabel',
    page: 'write.xref.showPage',
    noteFormatted: 'write.xref.showNoteFormatted',
  },
  other: {
    text: 'write.xref.showText',
    number: 'write.xref.showNumber',
    page: 'write.xref.showPage',
    noteFormatted: 'write.xref.showNoteFormatted',
  },
};

export function CrossRefForm({ editor, controller, features }: Props & { onClose: () => void }) {
  const t = useTranslate();
  const labelText = useLabelText();
  useEditorUpdates(editor);
  const [kind, setKind] = useState<XrefKind>('heading');
  const [show, setShow] = useState<RefShow>('text');
  const [asLink, setAsLink] = useState(true);
  const [index, setIndex] = useState(0);
  const doc = editor.state.doc;
  const candidates = xrefTargets(editor.state, kind);
  const shows = xrefShows(kind);
  const family =
    kind === 'footnote' || kind === 'endnote'
      ? 'note'
      : kind.startsWith('caption:')
        ? 'caption'
        : 'other';
  const changeKind = (next: XrefKind) => {
    setKind(next);
    setIndex(0);
    const offered = xrefShows(next);
    if (!offered.includes(show)) setShow(offered[0]!);
  };
  const entry = candidates[Math.min(index, candidates.length - 1)];
  const insert = () => {
    if (!entry) return;
    const command = insertCrossReferenceCommand(
      editor.state,
      kind,
      entry,
      show,
      asLink,
      features.fieldContext(),
    );
    if (command) void controller.run(command);
  };
  const types: { value: XrefKind; label: string }[] = [
    ...(['numbered', 'heading', 'bookmark', 'footnote', 'endnote'] as const).map((k) => ({
      value: k as XrefKind,
      label: t('write.xref.' + k),
    })),
    ...captionLabels(doc).map((l) => ({ value: `caption:${l}` as XrefKind, label: labelText(l) })),
  ];
  return (
    <DialogForm
      className={null}
      valid={!!entry}
      testId="xref-insert"
      confirmLabel={t('write.xref.insert')}
      cancelLabel={t('common.close')}
      onSubmit={insert}
      onClose={() => features.ui.openDialog(null)}
    >
      <ChoiceRow
        label={t('write.xref.type')}
        value={kind}
        options={types.map((o) => [o.value, o.label] as const)}
        onChange={changeKind}
      />
      <ChoiceRow
        label={t('write.xref.insertTo')}
        value={show}
        options={shows.map((s) => [s, t(SHOW_KEY[family]![s])] as const)}
        onChange={setShow}
      />
      <CheckRow label={t('write.xref.asLink')} checked={asLink} onChange={setAsLink} />
      <span className="fny-field-label">{t('write.xref.forWhich')}</span>
      {candidates.length ? (
        <ListBox
          label={t('write.xref.forWhich')}
          value={String(Math.min(index, candidates.length - 1))}
          onChange={(v) => setIndex(Number(v))}
          onActivate={insert}
          items={candidates.map((c, i) => ({ value: String(i), label: c.label }))}
        />
      ) : (
        <p className="fny-ref-none">{t('write.xref.none')}</p>
      )}
    </DialogForm>
  );
}
