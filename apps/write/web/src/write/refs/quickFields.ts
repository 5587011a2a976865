// The Insert tab's Field and Page number menus: fields inserted at the caret
// with a result computed in the page, and a page number put into the
// document's header or footer text.
import type { EditorView } from '@tiptap/pm/view';
import type { MenuEntry } from '../../app/controls/buttons';
import type { Translate } from '../../app/i18n/translator';
import type { DialogId } from '../features/dialogIds';
import type { FieldContext } from '../features/features';
import type { JsonObject } from '../model/types';
import type { SyncController } from '../sync/controller';
import { insertField } from './fields';

export type QuickField =
  | 'page'
  | 'numPages'
  | 'date'
  | 'time'
  | 'fileName'
  | 'author'
  | 'title'
  | 'subject'
  | 'keywords'
  | 'comments'
  | 'docProperty'
  | 'lastSavedBy'
  | 'saveDate';

/** The quick fields in menu order with their caption keys. */
const QUICK_FIELDS: [QuickField, string][] = [
  ['page', 'write.field.page'],
  ['numPages', 'write.field.numPages'],
  ['date', 'write.field.date'],
  ['time', 'write.field.time'],
  ['fileName', 'write.field.fileName'],
  ['author', 'write.field.author'],
  ['title', 'write.field.title'],
  ['subject', 'write.field.subject'],
  ['keywords', 'write.field.keywords'],
  ['comments', 'write.field.comments'],
  ['docProperty', 'write.field.company'],
  ['lastSavedBy', 'write.field.lastSavedBy'],
  ['saveDate', 'write.field.saveDate'],
];

const PAGE = '{PAGE}';

export function quickDateFormat(language: string): string {
  return language.toLowerCase().startsWith('de') ? 'dd.MM.yyyy' : 'M/d/yyyy';
}

/** The field record a quick field inserts. */
export function quickField(id: QuickField, language: string): JsonObject {
  switch (id) {
    case 'date':
    case 'saveDate':
      return { kind: id, value: { format: quickDateFormat(language) } };
    case 'time':
      return { kind: 'time', value: { format: 'HH:mm' } };
    case 'docProperty':
      return { kind: 'docProperty', value: { name: 'Company' } };
    default:
      return { kind: id };
  }
}

/** A header or footer text with a page number: kept when it has one, else appended after a tab. */
export function pageNumberText(text: string): string {
  if (text.includes(PAGE)) return text;
  return text ? `${text}\t${PAGE}` : PAGE;
}

export interface InsertMenuContext {
  t: Translate;
  view: EditorView;
  controller: SyncController;
  fieldContext: () => FieldContext;
  language: string;
  openDialog: (id: DialogId) => void;
}

function insertQuick(ctx: InsertMenuContext, id: QuickField): Promise<void> {
  // Without a laid-out page the page number and count read as a single page.
  const fallback = id === 'page' || id === 'numPages' ? '1' : '';
  return insertField(
    ctx.view,
    ctx.controller,
    ctx.fieldContext,
    quickField(id, ctx.language),
    fallback,
  );
}

export function fieldMenu(ctx: InsertMenuContext): MenuEntry[] {
  return [
    ...QUICK_FIELDS.map(([id, key]) => ({
      id: 'field-' + id,
      label: ctx.t(key),
      onSelect: () => void insertQuick(ctx, id),
    })),
    { separator: true },
    {
      id: 'field-dialog',
      label: ctx.t('write.fieldDialog.more'),
      onSelect: () => ctx.openDialog('field'),
    },
  ];
}

export function pageNumberMenu(ctx: InsertMenuContext): MenuEntry[] {
  const { controller } = ctx;
  const intoText = (member: 'headerText' | 'footerText') => () => {
    const text = controller.page?.[member];
    void controller.run({
      type: 'setPage',
      patch: { [member]: pageNumberText(typeof text === 'string' ? text : '') },
    });
  };
  return [
    { id: 'page-top', label: ctx.t('write.topOfPage'), onSelect: intoText('headerText') },
    { id: 'page-bottom', label: ctx.t('write.bottomOfPage'), onSelect: intoText('footerText') },
    {
      id: 'page-here',
      label: ctx.t('write.currentPosition'),
      onSelect: () => void insertQuick(ctx, 'page'),
    },
    { separator: true },
    {
      id: 'page-format',
      label: ctx.t('write.formatPageNumbers'),
      onSelect: () => ctx.openDialog('pageNumbers'),
    },
  ];
}
