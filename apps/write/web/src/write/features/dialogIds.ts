// The dialogs the rest of the page opens by id through the UI state: one is
// shown while the state's `dialog` equals its id. Each id names the catalogue
// key of its title; the user name dialog titles itself.
export const dialogTitles = {
  font: 'write.styles.fontDialog',
  paragraph: 'group.paragraph',
  tabs: 'write.tabs',
  bordersShading: 'write.bordersShading',
  tableProps: 'write.tableProperties',
  tableBorders: 'write.bordersShading',
  textToTable: 'write.w5.textToTable',
  tableToText: 'write.w5.tableToText',
  splitCells: 'write.splitCells',
  cellMargins: 'write.cellMargins',
  rowHeight: 'write.rowHeight',
  pageSetup: 'write.pageSetup',
  headerFooter: 'print.headerFooter',
  pageNumbers: 'write.formatPageNumbers',
  columns: 'write.columns.title',
  manageStyles: 'write.manage.title',
  link: 'write.link.title',
  bookmark: 'write.bookmark.title',
  goTo: 'write.goTo.title',
  caption: 'write.caption.title',
  crossRef: 'write.xref.title',
  notes: 'write.noteDialog.title',
  convertNotes: 'write.notes.convertTitle',
  separators: 'write.notes.separatorsTitle',
  symbol: 'write.symbol.title',
  dateTime: 'write.dateTime.title',
  field: 'write.fieldDialog.title',
  numberFormat: 'write.defineNumberFormat',
  bulletFormat: 'write.defineBullet',
  numberingValue: 'write.setNumberingValue',
  layout: 'write.layout.title',
  altText: 'write.altText',
  writeOptions: 'write.w5.options.title',
  newDocument: 'write.new.title',
  userName: 'write.user.title',
  saveStyleSet: 'write.design.saveSetTitle',
} as const;

export type DialogId = keyof typeof dialogTitles;

export const dialogIds = Object.keys(dialogTitles) as DialogId[];

export function isDialogId(value: unknown): value is DialogId {
  return typeof value === 'string' && Object.hasOwn(dialogTitles, value);
}
