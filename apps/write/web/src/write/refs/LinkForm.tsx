// The Insert Hyperlink dialog's form.
import { useMemo, useState } from 'react';
import { DialogForm, FieldRow, RadioGroup } from '../../app/controls/form';
import { useTranslate } from '../../app/i18n/react';
import { combine, type WriteCommand } from '../commands';
import { modelOffset } from '../convert/toModel';
import {
  bookmarkList,
  bookmarks,
  caretAfterLink,
  freshRefName,
  parseAddress,
  setLinkCommand,
  type Hyperlink,
  type LinkContext,
  type LinkTarget,
} from './links';
import { headings, ListBox, type Props } from './dialogParts';

type LinkKind = 'web' | 'place' | 'email';

function formTarget(
  kind: LinkKind,
  form: { address: string; place: string; email: string; subject: string },
): LinkTarget | null {
  if (kind === 'web') return parseAddress(form.address);
  if (kind === 'email') {
    const address = form.email.trim().replace(/^mailto:/i, '');
    if (!address) return null;
    const subject = form.subject.trim();
    return { kind: 'email', value: subject ? { address, subject } : { address } };
  }
  if (!form.place) return null;
  return { kind: 'bookmark', value: form.place };
}

export function LinkForm({
  editor,
  controller,
  onClose,
  context,
}: Props & { context: LinkContext }) {
  const t = useTranslate();
  const link = context.link as unknown as Hyperlink | null;
  const target = link?.target;
  const [kind, setKind] = useState<LinkKind>(
    target?.kind === 'bookmark' ? 'place' : target?.kind === 'email' ? 'email' : 'web',
  );
  const [text, setText] = useState(context.text);
  const [address, setAddress] = useState(target?.kind === 'url' ? target.value : '');
  const [place, setPlace] = useState(target?.kind === 'bookmark' ? target.value : '');
  const [email, setEmail] = useState(target?.kind === 'email' ? target.value.address : '');
  const [subject, setSubject] = useState(
    target?.kind === 'email' ? (target.value.subject ?? '') : '',
  );
  const [tooltip, setTooltip] = useState(link?.tooltip ?? '');
  const doc = editor.state.doc;
  const heads = useMemo(() => headings(doc), [doc]);
  const marks = useMemo(
    () => bookmarkList(bookmarks(doc), { hidden: false, order: 'name', locale: 'en' }),
    [doc],
  );
  const heading = place.startsWith('heading:')
    ? heads.find((h) => 'heading:' + h.id === place)
    : null;
  const refName = heading ? freshRefName(doc) : null;
  const formed = formTarget(kind, { address, place: refName ?? place, email, subject });
  const ok = () => {
    if (!formed) return;
    const value: Hyperlink = {
      target: formed,
      ...(tooltip.trim() ? { tooltip: tooltip.trim() } : {}),
    };
    const commands: WriteCommand[] = [];
    const set = setLinkCommand(context, value, text);
    if (set) commands.push(set);
    if (heading && refName) {
      const node = doc.nodeAt(heading.pos)!;
      commands.push({
        type: 'addBookmark',
        name: refName,
        start: { block: heading.id, offset: 0 },
        end: { block: heading.id, offset: modelOffset(node, node.content.size) },
      });
    }
    onClose();
    const command = combine(commands);
    if (command) void controller.run(command).then(() => set && caretAfterLink(editor.view, set));
  };
  const remove = () => {
    const command = setLinkCommand(context, null, '') ?? {
      type: 'removeHyperlink' as const,
      block: context.block,
      from: context.from,
      to: context.to,
    };
    onClose();
    void controller.run(command);
  };
  return (
    <DialogForm
      className={null}
      valid={!!formed}
      testId="link-ok"
      onSubmit={ok}
      onClose={onClose}
      extra={
        <button type="button" className="fny-button" disabled={!context.link} onClick={remove}>
          {t('write.link.remove')}
        </button>
      }
    >
      <FieldRow label={t('write.link.text')}>
        <input
          value={context.textFixed ? '' : text}
          disabled={context.textFixed}
          placeholder={context.textFixed ? t('write.link.selection') : undefined}
          onChange={(e) => setText(e.target.value)}
        />
      </FieldRow>
      <RadioGroup
        legend={t('write.link.linkTo')}
        name="link-kind"
        value={kind}
        options={(['web', 'place', 'email'] as const).map(
          (k) => [k, t('write.link.' + k)] as const,
        )}
        onChange={setKind}
      />
      {kind === 'web' && (
        <FieldRow label={t('write.link.address')}>
          <input
            value={address}
            placeholder="https://"
            autoFocus
            onChange={(e) => setAddress(e.target.value)}
          />
        </FieldRow>
      )}
      {kind === 'place' && (
        <>
          <span className="fny-field-label">{t('write.link.selectPlace')}</span>
          <ListBox
            label={t('write.link.selectPlace')}
            value={place}
            onChange={setPlace}
            items={[
              { value: '_top', label: t('write.link.top') },
              { value: 'h-head', label: t('write.link.headings'), heading: true },
              ...heads.map((h) => ({
                value: 'heading:' + h.id,
                label: h.text,
                indent: `${0.5 + Math.max(0, h.level - 1)}rem`,
              })),
              { value: 'h-marks', label: t('write.link.bookmarks'), heading: true },
              ...marks.map((b) => ({ value: b.name, label: b.name })),
            ]}
          />
        </>
      )}
      {kind === 'email' && (
        <>
          <FieldRow label={t('write.link.emailAddress')}>
            <input value={email} placeholder="mailto:" onChange={(e) => setEmail(e.target.value)} />
          </FieldRow>
          <FieldRow label={t('write.link.subject')}>
            <input value={subject} onChange={(e) => setSubject(e.target.value)} />
          </FieldRow>
        </>
      )}
      <FieldRow label={t('write.link.screenTip')}>
        <input value={tooltip} onChange={(e) => setTooltip(e.target.value)} />
      </FieldRow>
    </DialogForm>
  );
}
