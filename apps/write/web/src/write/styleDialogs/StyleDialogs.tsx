// The style dialogs: Modify Style (also for a new style), Create New Style
// from Formatting, Rename and Delete. Which one shows is the UI state's
// `styleDialog`; each sends one editing command.
import { useState, useSyncExternalStore } from 'react';
import type { Editor } from '@tiptap/core';
import { DropdownButton, ToggleIconButton } from '../../app/controls/buttons';
import { ColorButton } from '../../app/controls/colors';
import { CheckRow, Dialog } from '../../app/controls/dialog';
import {
  Choice,
  ChoiceRow,
  DialogButton,
  DialogForm,
  PromptDialog,
  TextRow,
  type Options,
} from '../../app/controls/form';
import { fontChoices, fontSizes } from '../../app/controls/units';
import { useTranslate } from '../../app/i18n/react';
import type { Translate } from '../../app/i18n/translator';
import type { WriteCommand } from '../commands';
import type { DialogHostProps } from '../features/dialogHosts';
import type { UiStore } from '../features/uiState';
import { isParagraphKind, styleById, type Style, type StyleSheet } from '../styles/resolve';
import { paneStyles, styleDisplayName } from '../styles/styleLists';
import { previewStyle } from '../styles/styleCss';
import type { SyncController } from '../sync/controller';
import type { NumberingTable } from '../model/types';
import { ApplyStylesBox } from './ApplyStylesBox';
import { FormatSubDialog, type FormatPart } from './formatSubDialogs';
import { cursorForm, cursorParagraph } from './cursorFormatting';
import {
  addStyleCommand,
  createFromSelectionCommand,
  createModifiedCommand,
  formOfNew,
  formOfStyle,
  modifyCommand,
  readStyleDialog,
  renameCommand,
  withKind,
  type FormKind,
  type StyleForm,
} from './styleForm';
import {
  describeForm,
  formFont,
  formLine,
  formPoints,
  withAlignment,
  withFont,
  withIndentStep,
  withLine,
  withPoints,
} from './formEdits';
import './styleDialogs.css';

const KINDS: FormKind[] = ['paragraph', 'character', 'linked'];
const ALIGNMENTS = [
  ['left', 'alignLeft'],
  ['center', 'alignCenter'],
  ['right', 'alignRight'],
  ['justify', 'alignJustify'],
] as const;

const styleOptions = (styles: Style[], t: Translate): Options<string> =>
  styles.map((s) => [s.id, styleDisplayName(s, t)]);

function ModifyStyleDialog({
  title,
  sheet,
  numbering,
  initial,
  isNew,
  ownId,
  onSubmit,
  onClose,
}: {
  title: string;
  sheet: StyleSheet | null;
  numbering: NumberingTable;
  initial: StyleForm;
  isNew: boolean;
  ownId: string | null;
  onSubmit: (form: StyleForm) => void;
  onClose: () => void;
}) {
  const t = useTranslate();
  const [form, setForm] = useState(initial);
  // A Format sub-dialog shows in this dialog's place and hands the form back.
  const [part, setPart] = useState<FormatPart | null>(null);
  const set = (patch: Partial<StyleForm>) => setForm((f) => ({ ...f, ...patch }));
  const paragraphKind = isParagraphKind(form.kind);
  const all = paneStyles(sheet, new Map(), 'all', (s) => styleDisplayName(s, t)).filter(
    (s) => s.id !== ownId,
  );
  const bases = all.filter((s) =>
    paragraphKind ? isParagraphKind(s.kind) : s.kind === 'character',
  );
  const nexts = all.filter((s) => isParagraphKind(s.kind));
  const font = formFont(form);
  const fonts = ['+minor', '+major', ...fontChoices];
  if (!fonts.includes(font)) fonts.splice(2, 0, font);
  const size = typeof form.run.size === 'number' ? form.run.size / 100 : 11;
  const sizes = [...new Set([...fontSizes, size])].sort((a, b) => a - b);
  const line = formLine(form);
  const baseName = form.basedOn
    ? styleById(sheet, form.basedOn)
      ? styleDisplayName(styleById(sheet, form.basedOn)!, t)
      : form.basedOn
    : null;
  const description =
    describeForm(form, t) +
    (baseName ? ', ' + t('write.styles.basedOnName', { name: baseName }) : '');
  const preview = previewOfForm(form);
  if (part)
    return (
      <FormatSubDialog
        part={part}
        form={form}
        numbering={numbering}
        onDone={(next) => {
          setForm(next);
          setPart(null);
        }}
      />
    );
  const parts: FormatPart[] = paragraphKind
    ? ['font', 'paragraph', 'border', 'numbering']
    : ['font'];
  return (
    <Dialog open title={title} onClose={onClose} width="34rem" testId="modify-style-dialog">
      <DialogForm
        valid={!!form.name.trim()}
        onClose={onClose}
        onSubmit={() => onSubmit(form)}
        extra={
          // Opens upwards: below the footer the dialog would cut it off.
          <span className="fny-style-format">
            <DropdownButton
              label={t('write.styles.formatMenu')}
              showLabel
              testId="style-format-menu"
              menu={parts.map((p) => ({
                id: p,
                label: t('write.styles.format.' + p),
                onSelect: () => setPart(p),
              }))}
            />
          </span>
        }
      >
        <h3 className="fny-style-heading">{t('write.styles.properties')}</h3>
        <TextRow
          label={t('write.styles.name')}
          value={form.name}
          onChange={(name) => set({ name })}
        />
        <ChoiceRow
          label={t('write.styles.type')}
          value={form.kind}
          disabled={!isNew}
          options={KINDS.map((k) => [k, t('write.styles.kind.' + k)] as const)}
          onChange={(kind) => setForm((f) => withKind(f, kind))}
        />
        <ChoiceRow
          label={t('write.styles.basedOn')}
          value={form.basedOn}
          options={[['', t('write.styles.noStyle')], ...styleOptions(bases, t)]}
          onChange={(basedOn) => set({ basedOn })}
        />
        {paragraphKind && (
          <ChoiceRow
            label={t('write.styles.next')}
            value={form.next}
            options={[
              ...(isNew ? [['', t('write.styles.sameStyle')] as const] : []),
              ...(ownId ? [[ownId, form.name] as const] : []),
              ...styleOptions(nexts, t),
            ]}
            onChange={(next) => set({ next })}
          />
        )}
        <h3 className="fny-style-heading">{t('write.styles.formatting')}</h3>
        <div className="fny-style-toolbar">
          <Choice
            label={t('write.styles.font')}
            value={font}
            options={fonts.map((name) => [name, name] as const)}
            onChange={(name) => setForm((f) => withFont(f, name))}
          />
          <Choice
            label={t('write.styles.sizePt')}
            value={size}
            options={sizes.map((s) => [s, String(s)] as const)}
            onChange={(s) => set({ run: { ...form.run, size: Math.round(s * 100) } })}
          />
          {(
            [
              ['bold', 'bold'],
              ['italic', 'italic'],
            ] as const
          ).map(([member, icon]) => (
            <ToggleIconButton
              key={member}
              label={t('fmt.' + member)}
              icon={icon}
              pressed={form.run[member] === true}
              onClick={() => set({ run: { ...form.run, [member]: form.run[member] !== true } })}
            />
          ))}
          <ToggleIconButton
            label={t('fmt.underline')}
            icon="underline"
            pressed={form.run.underline !== undefined && form.run.underline !== 'none'}
            onClick={() =>
              set({
                run: {
                  ...form.run,
                  underline:
                    form.run.underline !== undefined && form.run.underline !== 'none'
                      ? 'none'
                      : 'single',
                },
              })
            }
          />
          <ColorButton
            label={t('write.fontColor')}
            kind="text"
            value={form.run.color ?? null}
            onSelect={(color) => set({ run: { ...form.run, color: color ?? { kind: 'auto' } } })}
          />
        </div>
        {paragraphKind && (
          <>
            <div className="fny-style-toolbar">
              {ALIGNMENTS.map(([value, icon]) => (
                <ToggleIconButton
                  key={value}
                  label={t('write.styles.align.' + value)}
                  icon={icon}
                  pressed={(form.paragraph.alignment ?? 'left') === value}
                  onClick={() => setForm((f) => withAlignment(f, value))}
                />
              ))}
              {[1, 1.5, 2].map((n) => (
                <button
                  key={n}
                  type="button"
                  className="fny-button"
                  aria-label={t('write.styles.lineSpacingN', { n })}
                  title={t('write.styles.lineSpacingN', { n })}
                  aria-pressed={line === n}
                  onClick={() => setForm((f) => withLine(f, n))}
                >
                  {n}
                </button>
              ))}
              <button
                type="button"
                className="fny-button"
                aria-label={t('list.outdent')}
                title={t('list.outdent')}
                onClick={() => setForm((f) => withIndentStep(f, -1))}
              >
                ⇤
              </button>
              <button
                type="button"
                className="fny-button"
                aria-label={t('list.indent')}
                title={t('list.indent')}
                onClick={() => setForm((f) => withIndentStep(f, 1))}
              >
                ⇥
              </button>
            </div>
            <div className="fny-style-toolbar">
              {(
                [
                  ['before', 'write.styles.spaceBefore', 'write.styles.spaceBeforePt'],
                  ['after', 'write.styles.spaceAfter', 'write.styles.spaceAfterPt'],
                ] as const
              ).map(([member, text, label]) => (
                <label key={member} className="fny-style-space">
                  <span>{t(text)}</span>
                  <input
                    type="text"
                    inputMode="decimal"
                    aria-label={t(label)}
                    defaultValue={formPoints(form, member)}
                    onChange={(e) => setForm((f) => withPoints(f, member, e.target.value))}
                  />
                </label>
              ))}
            </div>
          </>
        )}
        <div className="fny-style-preview" data-testid="style-preview">
          <p className="fny-style-aside">{t('write.styles.previousParagraph')}</p>
          <p style={preview}>{t('write.styles.sampleText')}</p>
          <p className="fny-style-aside">{t('write.styles.followingParagraph')}</p>
        </div>
        <p className="fny-style-description" data-testid="style-description">
          {description}
        </p>
        <CheckRow
          label={t('write.styles.addToGallery')}
          checked={form.quickFormat}
          onChange={(quickFormat) => set({ quickFormat })}
        />
        {paragraphKind && (
          <CheckRow
            label={t('write.styles.autoUpdate')}
            checked={form.autoRedefine}
            onChange={(autoRedefine) => set({ autoRedefine })}
          />
        )}
      </DialogForm>
    </Dialog>
  );
}

/** The form's look for the preview sentence, as the style sheet would draw it. */
function previewOfForm(form: StyleForm) {
  const sheet: StyleSheet = {
    defaults: { run: {}, paragraph: {} },
    styles: [
      {
        id: '\u0000preview',
        kind: form.kind,
        run: form.run,
        paragraph: isParagraphKind(form.kind) ? form.paragraph : {},
      },
    ],
  };
  return previewStyle(sheet, '\u0000preview', 40);
}

function CreateFromFormatting({
  editor,
  sheet,
  onSubmit,
  onModify,
  onClose,
}: {
  editor: Editor;
  sheet: StyleSheet | null;
  onSubmit: (name: string) => void;
  onModify: (name: string) => void;
  onClose: () => void;
}) {
  const t = useTranslate();
  const [name, setName] = useState(() => t('write.styles.newStyleName'));
  const [look] = useState(() => previewOfForm(cursorForm(editor.state, sheet, name)));
  const blank = !name.trim();
  return (
    <DialogForm
      valid={!blank}
      onClose={onClose}
      onSubmit={() => onSubmit(name)}
      extra={
        <DialogButton disabled={blank} onClick={() => onModify(name)}>
          {t('write.styles.modifyDots')}
        </DialogButton>
      }
    >
      <TextRow label={t('write.styles.name')} value={name} onChange={setName} />
      <p className="fny-style-aside">{t('write.styles.paragraphPreview')}</p>
      <div className="fny-style-preview">
        <p style={look}>{t('write.styles.sampleShort')}</p>
      </div>
    </DialogForm>
  );
}

interface HostProps {
  editor: Editor | null;
  controller: SyncController;
  ui: UiStore;
  sheet: StyleSheet | null;
}

/** The style dialog the UI state's style dialog names, and the Apply Styles box. */
export function StyleDialogs({ editor, controller, features }: DialogHostProps) {
  const props = { editor, controller, ui: features.ui, sheet: features.styleSheet };
  return (
    <>
      <StyleDialog {...props} />
      {editor && <ApplyStylesBox {...props} editor={editor} />}
    </>
  );
}

function StyleDialog({ editor, controller, ui, sheet }: HostProps) {
  const t = useTranslate();
  const raw = useSyncExternalStore(ui.subscribe, () => ui.getState().styleDialog);
  // The Modify Style form opened from Create, which sets the new style on the paragraph.
  const [fromCreate, setFromCreate] = useState<StyleForm | null>(null);
  const dialog = readStyleDialog(raw);
  if (!editor) return null;
  const close = () => {
    setFromCreate(null);
    ui.set({ styleDialog: null });
    setTimeout(() => editor.view.focus(), 0);
  };
  const send = (command: WriteCommand | null) => {
    close();
    if (command) void controller.run(command);
  };
  if (fromCreate)
    return (
      <ModifyStyleDialog
        title={t('write.styles.newTitle')}
        sheet={sheet}
        numbering={controller.numbering}
        initial={fromCreate}
        isNew
        ownId={null}
        onClose={close}
        onSubmit={(form) =>
          send(createModifiedCommand(sheet, form, cursorParagraph(editor.state, sheet)))
        }
      />
    );
  if (!dialog) return null;
  switch (dialog.mode) {
    case 'modify':
    case 'new': {
      const isNew = dialog.mode === 'new';
      const initial = isNew
        ? formOfNew(sheet, dialog.basedOn, t('write.styles.newStyleName'))
        : formOfStyle(sheet, dialog.id);
      if (!initial) return null;
      return (
        <ModifyStyleDialog
          key={JSON.stringify(dialog)}
          title={t(isNew ? 'write.styles.newTitle' : 'write.styles.modifyTitle')}
          sheet={sheet}
          numbering={controller.numbering}
          initial={initial}
          isNew={isNew}
          ownId={isNew ? null : dialog.id}
          onClose={close}
          onSubmit={(form) =>
            send(isNew ? addStyleCommand(sheet, form) : modifyCommand(sheet, dialog.id, form))
          }
        />
      );
    }
    case 'create':
      return (
        <Dialog
          open
          title={t('write.styles.createTitle')}
          onClose={close}
          width="20rem"
          testId="create-style-dialog"
        >
          <CreateFromFormatting
            editor={editor}
            sheet={sheet}
            onClose={close}
            onSubmit={(name) =>
              send(createFromSelectionCommand(sheet, name, cursorParagraph(editor.state, sheet)))
            }
            onModify={(name) => setFromCreate(cursorForm(editor.state, sheet, name))}
          />
        </Dialog>
      );
    case 'rename': {
      const style = styleById(sheet, dialog.id);
      if (!style) return null;
      const current = styleDisplayName(style, t);
      return (
        <PromptDialog
          open
          title={t('write.styles.renameTitle')}
          label={t('write.styles.name')}
          initial={current}
          confirmLabel={t('common.ok')}
          onClose={close}
          onSubmit={(text) => send(renameCommand(dialog.id, current, text))}
        />
      );
    }
    case 'delete': {
      const style = styleById(sheet, dialog.id);
      if (!style) return null;
      return (
        <Dialog
          open
          title={t('write.styles.deleteTitle')}
          onClose={close}
          testId="delete-style-dialog"
        >
          <DialogForm
            confirmLabel={t('write.styles.yes')}
            cancelLabel={t('write.styles.no')}
            onClose={close}
            onSubmit={() => send({ type: 'deleteStyle', id: dialog.id, replacement: null })}
          >
            <p>{t('write.styles.deleteQuestion', { name: styleDisplayName(style, t) })}</p>
          </DialogForm>
        </Dialog>
      );
    }
  }
}
