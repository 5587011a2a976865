// Manage Styles: edit, recommend (visibility and priority) and the document
// defaults. Edit's buttons hand over to the style dialogs.
import { useState } from 'react';
import type { Editor } from '@tiptap/core';
import { Dialog, TabStrip } from '../../app/controls/dialog';
import { ButtonRow, ChoiceRow, DialogButton, DialogForm, TextRow } from '../../app/controls/form';
import { fontChoices, fontSizes } from '../../app/controls/units';
import { useTranslate } from '../../app/i18n/react';
import type { DialogHostProps } from '../features/dialogHosts';
import type { UiStore } from '../features/uiState';
import { isParagraphKind, type Style, type StyleSheet } from '../styles/resolve';
import { previewStyle } from '../styles/styleCss';
import { styleDisplayName, styleUsage } from '../styles/styleLists';
import type { SyncController } from '../sync/controller';
import {
  SORT_ORDERS,
  defaultsCommand,
  defaultsForm,
  manageList,
  priorityCommand,
  sortStyles,
  styleFont,
  visibilityCommand,
  visibilityOf,
  type DefaultsForm,
  type SortOrder,
  type Visibility,
} from './manageStyles';
import './stylesPane.css';
import './styleDialogs.css';

type Tab = 'edit' | 'recommend' | 'defaults';
const FILTERS = ['recommended', 'inUse', 'all'];
const VISIBILITIES: Visibility[] = ['show', 'hideUntilUsed', 'hide'];

function StyleListBox({
  styles,
  selected,
  label,
  sheet,
  prefix,
  suffix,
  onSelect,
  onOpen,
}: {
  styles: Style[];
  selected: string | null;
  label: string;
  sheet: StyleSheet | null;
  prefix?: (style: Style) => string;
  suffix?: (style: Style) => string;
  onSelect: (id: string) => void;
  onOpen?: (id: string) => void;
}) {
  const t = useTranslate();
  return (
    <ul className="fny-manage-list" role="listbox" aria-label={label}>
      {styles.map((style) => (
        <li
          key={style.id}
          role="option"
          aria-selected={style.id === selected}
          className="fny-styles-row"
          onClick={() => onSelect(style.id)}
          onDoubleClick={() => onOpen?.(style.id)}
        >
          <span
            className="fny-styles-name"
            style={{ ...previewStyle(sheet, style.id), textAlign: 'left' }}
          >
            {(prefix?.(style) ?? '') + styleDisplayName(style, t)}
          </span>
          {suffix && <span className="fny-styles-kind">{suffix(style)}</span>}
        </li>
      ))}
    </ul>
  );
}

function ManageForm({
  editor,
  controller,
  ui,
  sheet,
  onClose,
}: {
  editor: Editor;
  controller: SyncController;
  ui: UiStore;
  sheet: StyleSheet | null;
  onClose: () => void;
}) {
  const t = useTranslate();
  const [tab, setTab] = useState<Tab>('edit');
  const [order, setOrder] = useState<SortOrder>('recommended');
  const [filter, setFilter] = useState('recommended');
  const [picked, setPicked] = useState<string | null>(null);
  const [priority, setPriority] = useState<string | null>(null);
  const [initialDefaults] = useState(() => defaultsForm(sheet));
  const [defaults, setDefaults] = useState<DefaultsForm>(initialDefaults);
  const name = (s: Style) => styleDisplayName(s, t);
  const usage = styleUsage(sheet, editor.state.doc);
  const editList = manageList(sheet, usage, filter, order, name);
  const allList = sheet
    ? sortStyles(sheet, manageList(sheet, usage, 'all', 'recommended', name), 'recommended', name)
    : [];
  const list = tab === 'edit' ? editList : allList;
  const selected = list.find((s) => s.id === picked) ?? list[0] ?? null;
  const handOver = (styleDialog: Record<string, string>) => {
    onClose();
    ui.set({ styleDialog });
  };
  const run = (command: ReturnType<typeof priorityCommand>) => {
    if (command) void controller.run(command);
  };
  const visibilityNote = (s: Style) => {
    const v = visibilityOf(s);
    return v === 'show' ? '' : ' (' + t('write.manage.vis.' + v) + ')';
  };
  const fonts = ['+minor', '+major', ...fontChoices];
  if (!fonts.includes(defaults.font)) fonts.splice(2, 0, defaults.font);
  return (
    <div className="fny-dialog-form">
      <TabStrip
        label={t('write.manage.title')}
        value={tab}
        onChange={setTab}
        tabs={[
          ['edit', t('write.manage.tab.edit')],
          ['recommend', t('write.manage.tab.recommend')],
          ['defaults', t('write.manage.tab.defaults')],
        ]}
      />
      {tab === 'edit' && (
        <>
          <ChoiceRow
            label={t('write.manage.sort')}
            value={order}
            options={SORT_ORDERS.map((o) => [o, t('write.manage.sort.' + o)] as const)}
            onChange={setOrder}
          />
          <ChoiceRow
            label={t('write.styles.show')}
            value={filter}
            options={FILTERS.map((f) => [f, t('write.styles.filter.' + f)] as const)}
            onChange={setFilter}
          />
        </>
      )}
      {tab !== 'defaults' && (
        <>
          <StyleListBox
            styles={list}
            selected={selected?.id ?? null}
            label={t('write.manage.list')}
            sheet={sheet}
            prefix={tab === 'recommend' ? (s) => (s.priority ?? 99) + ' ' : undefined}
            suffix={(s) =>
              visibilityNote(s).trim() +
              (tab === 'edit' && order === 'font' && sheet ? ' ' + styleFont(sheet, s) : '')
            }
            onSelect={(id) => {
              setPicked(id);
              setPriority(null);
            }}
            onOpen={(id) => handOver({ mode: 'modify', id })}
          />
          {tab === 'edit' ? (
            <div className="fny-styles-buttons">
              <DialogButton
                disabled={!selected}
                onClick={() => selected && handOver({ mode: 'modify', id: selected.id })}
              >
                {t('write.styles.modifyDots')}
              </DialogButton>
              <DialogButton
                disabled={selected?.custom !== true}
                onClick={() => selected && handOver({ mode: 'delete', id: selected.id })}
              >
                {t('write.manage.delete')}
              </DialogButton>
              <DialogButton
                onClick={() =>
                  handOver({
                    mode: 'new',
                    basedOn: selected && isParagraphKind(selected.kind) ? selected.id : 'Normal',
                  })
                }
              >
                {t('write.styles.newStyle')}
              </DialogButton>
            </div>
          ) : (
            <>
              <div className="fny-styles-buttons">
                {VISIBILITIES.map((v) => (
                  <DialogButton
                    key={v}
                    disabled={!selected}
                    aria-pressed={selected ? visibilityOf(selected) === v : false}
                    onClick={() => selected && run(visibilityCommand(selected.id, v))}
                  >
                    {t('write.manage.vis.' + v)}
                  </DialogButton>
                ))}
              </div>
              <div className="fny-styles-buttons">
                <TextRow
                  label={t('write.manage.priority')}
                  inputMode="numeric"
                  value={
                    priority ??
                    (typeof selected?.priority === 'number' ? String(selected.priority) : '')
                  }
                  onChange={setPriority}
                />
                <DialogButton
                  disabled={!selected}
                  onClick={() => selected && run(priorityCommand(selected.id, priority ?? ''))}
                >
                  {t('write.manage.assign')}
                </DialogButton>
              </div>
            </>
          )}
          <ButtonRow>
            <DialogButton onClick={onClose}>{t('common.close')}</DialogButton>
          </ButtonRow>
        </>
      )}
      {tab === 'defaults' && (
        <DialogForm
          onClose={onClose}
          onSubmit={() => {
            const command = defaultsCommand(initialDefaults, defaults);
            onClose();
            if (command) void controller.run(command);
          }}
        >
          <ChoiceRow
            label={t('write.styles.font')}
            value={defaults.font}
            options={fonts.map((f) => [f, f] as const)}
            onChange={(font) => setDefaults({ ...defaults, font })}
          />
          {(
            [
              ['size', 'write.styles.sizePt'],
              ['before', 'write.styles.spaceBeforePt'],
              ['after', 'write.styles.spaceAfterPt'],
              ['line', 'write.manage.lineMultiple'],
            ] as const
          ).map(([member, label]) => (
            <TextRow
              key={member}
              label={t(label)}
              inputMode="decimal"
              list={member === 'size' ? 'manage-sizes' : undefined}
              value={defaults[member]}
              onChange={(text) => setDefaults({ ...defaults, [member]: text })}
            />
          ))}
          <datalist id="manage-sizes">
            {fontSizes.map((s) => (
              <option key={s} value={s} />
            ))}
          </datalist>
          <p className="fny-dialog-hint">{t('write.manage.defaultsHint')}</p>
        </DialogForm>
      )}
    </div>
  );
}

export function ManageStylesDialog({
  open,
  editor,
  controller,
  ui,
  sheet,
  onClose,
}: {
  open: boolean;
  editor: Editor | null;
  controller: SyncController;
  ui: UiStore;
  sheet: StyleSheet | null;
  onClose: () => void;
}) {
  const t = useTranslate();
  return (
    <Dialog
      open={open && !!editor}
      title={t('write.manage.title')}
      onClose={onClose}
      width="30rem"
      testId="manage-styles"
    >
      {editor && (
        <ManageForm
          editor={editor}
          controller={controller}
          ui={ui}
          sheet={sheet}
          onClose={onClose}
        />
      )}
    </Dialog>
  );
}

export function ManageStylesHost({
  dialog,
  editor,
  controller,
  features,
  onClose,
}: DialogHostProps) {
  return (
    <ManageStylesDialog
      open={dialog === 'manageStyles'}
      editor={editor}
      controller={controller}
      ui={features.ui}
      sheet={features.styleSheet}
      onClose={onClose}
    />
  );
}
