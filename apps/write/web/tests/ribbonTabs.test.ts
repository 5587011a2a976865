// The tab row's context runs, the View tab's zoom list, the scroll margins
// and what the Insert tab's Field and Page number menus send.
import { describe, expect, it } from 'vitest';
import { TextSelection } from '@tiptap/pm/state';
import type { MenuEntry } from '../src/app/controls/buttons';
import type { Translate } from '../src/app/i18n/translator';
import type { WriteCommand } from '../src/write/commands';
import type { DialogId } from '../src/write/features/dialogIds';
import type { FieldContext } from '../src/write/features/features';
import type { JsonObject } from '../src/write/model/types';
import type { SyncController } from '../src/write/sync/controller';
import { fieldMenu, pageNumberMenu, type InsertMenuContext } from '../src/write/refs/quickFields';
import { at, editorWith } from './editorHarness';
import { tabRuns, type RibbonTab } from '../src/write/features/ribbonLayout';
import { zoomChoices, zoomLabel } from '../src/write/frame/viewTab';
import { scrollMargins } from '../src/write/frame/scrollMargins';

const tab = (id: string, group?: string): RibbonTab => ({
  id,
  label: id,
  groups: [],
  contextual: group ? { group, color: '#000' } : undefined,
});

describe('tab runs', () => {
  it('puts consecutive tabs of one context under one header, and nothing else', () => {
    const runs = tabRuns([
      tab('home'),
      tab('view'),
      tab('tableDesign', 'Table Tools'),
      tab('tableLayout', 'Table Tools'),
      tab('picture', 'Picture Tools'),
      tab('shapeFormat', 'Drawing Tools'),
    ]);
    expect(runs.map((r) => [r.context?.group ?? null, r.tabs.map((t) => t.id)])).toEqual([
      [null, ['home']],
      [null, ['view']],
      ['Table Tools', ['tableDesign', 'tableLayout']],
      ['Picture Tools', ['picture']],
      ['Drawing Tools', ['shapeFormat']],
    ]);
  });
});

describe('zoom choices', () => {
  it.each([
    [1, ['50 %', '75 %', '100 %', '125 %', '150 %', '200 %']],
    // A pinched zoom joins the list in its place.
    [0.8, ['50 %', '75 %', '80 %', '100 %', '125 %', '150 %', '200 %']],
    [0.333, ['33 %', '50 %', '75 %', '100 %', '125 %', '150 %', '200 %']],
  ])('at %s lists %j', (zoom, labels) => {
    expect(zoomChoices(zoom).map(zoomLabel)).toEqual(labels);
  });
});

describe('scroll margins', () => {
  it.each([
    [true, 1, false, { top: 64, bottom: 8, left: 8, right: 8 }],
    [true, 1.25, true, { top: 72, bottom: 60, left: 8, right: 8 }],
    [false, 2, false, { top: 0, bottom: 8, left: 8, right: 8 }],
  ])('with the ruler %s at %s (compact %s)', (ruler, zoom, compact, margins) => {
    expect(scrollMargins(ruler, zoom, compact)).toEqual(margins);
  });
});

describe('Insert tab menus', () => {
  const now = new Date(2026, 11, 27, 14, 30);
  function setup(language = 'en', page: JsonObject | null = null, layout = false) {
    const editor = editorWith({
      body: [
        { kind: 'paragraph', value: { id: 1, inlines: [{ kind: 'run', value: { text: 'ab' } }] } },
      ],
    });
    editor.view.dispatch(
      editor.state.tr.setSelection(TextSelection.create(editor.state.doc, at(editor, 1, 1))),
    );
    const sent: WriteCommand[] = [];
    const dialogs: DialogId[] = [];
    const controller = {
      page,
      idle: async () => {},
      run: async (command: WriteCommand) => void sent.push(command),
    } as unknown as SyncController;
    const context: FieldContext = {
      fileName: null,
      locale: language,
      now,
      properties: { company: 'Fennory', modified: 'not a date', title: '' },
      pageAt: () => (layout ? { section: 0, first: true, value: 4, number: '4' } : null),
      pageCount: () => (layout ? 9 : null),
      sectionPages: () => null,
    };
    const ctx: InsertMenuContext = {
      t: ((key: string) => key) as Translate,
      view: editor.view,
      controller,
      fieldContext: () => context,
      language,
      openDialog: (id) => void dialogs.push(id),
    };
    return { ctx, sent, dialogs };
  }
  const choose = async (menu: MenuEntry[], id: string) => {
    const entry = menu.find((e) => 'id' in e && e.id === id);
    if (!entry || !('onSelect' in entry)) throw new Error('no entry ' + id);
    entry.onSelect();
    await new Promise((resolve) => setTimeout(resolve));
  };
  const inserted = (sent: WriteCommand[]) => {
    const compound = sent[0] as { type: string; commands: JsonObject[] };
    expect(compound.type).toBe('compound');
    const { type, block, offset, field, cached } = compound.commands[0]!;
    return { type, block, offset, field, cached };
  };

  it('lists the quick fields in order, then the Field dialog', () => {
    const { ctx } = setup();
    expect(fieldMenu(ctx).map((e) => ('id' in e ? e.label : '—'))).toEqual([
      'write.field.page',
      'write.field.numPages',
      'write.field.date',
      'write.field.time',
      'write.field.fileName',
      'write.field.author',
      'write.field.title',
      'write.field.subject',
      'write.field.keywords',
      'write.field.comments',
      'write.field.company',
      'write.field.lastSavedBy',
      'write.field.saveDate',
      '—',
      'write.fieldDialog.more',
    ]);
  });

  it.each<[string, string, boolean, JsonObject, string]>([
    // Without a laid-out page the page number and count read as one page.
    ['page', 'en', false, { kind: 'page' }, '1'],
    ['page', 'en', true, { kind: 'page' }, '4'],
    ['numPages', 'en', false, { kind: 'numPages' }, '1'],
    ['numPages', 'en', true, { kind: 'numPages' }, '9'],
    ['date', 'en', false, { kind: 'date', value: { format: 'M/d/yyyy' } }, '12/27/2026'],
    ['date', 'de', false, { kind: 'date', value: { format: 'dd.MM.yyyy' } }, '27.12.2026'],
    ['time', 'de', false, { kind: 'time', value: { format: 'HH:mm' } }, '14:30'],
    ['docProperty', 'en', false, { kind: 'docProperty', value: { name: 'Company' } }, 'Fennory'],
    ['saveDate', 'de', false, { kind: 'saveDate', value: { format: 'dd.MM.yyyy' } }, ''],
    ['title', 'en', false, { kind: 'title' }, ''],
    ['fileName', 'en', false, { kind: 'fileName' }, ''],
  ])('%s in %s (laid out %s) inserts %j cached %j', async (id, language, layout, field, cached) => {
    const { ctx, sent } = setup(language, null, layout);
    await choose(fieldMenu(ctx), 'field-' + id);
    expect(inserted(sent)).toEqual({ type: 'insertField', block: 1, offset: 1, field, cached });
  });

  it.each<[string, string, JsonObject]>([
    ['page-top', 'Report', { headerText: 'Report\t{PAGE}' }],
    ['page-top', 'Page {PAGE} of many', { headerText: 'Page {PAGE} of many' }],
    ['page-top', '', { headerText: '{PAGE}' }],
    ['page-bottom', 'Report', { footerText: 'Report\t{PAGE}' }],
  ])('%s with %j sets %j', async (id, text, patch) => {
    const { ctx, sent } = setup('en', { headerText: text, footerText: text });
    await choose(pageNumberMenu(ctx), id);
    expect(sent).toEqual([{ type: 'setPage', patch }]);
  });

  it('puts a page number into an empty document page and at the caret', async () => {
    const empty = setup('en', null);
    await choose(pageNumberMenu(empty.ctx), 'page-bottom');
    expect(empty.sent).toEqual([{ type: 'setPage', patch: { footerText: '{PAGE}' } }]);
    const here = setup('en', null, true);
    await choose(pageNumberMenu(here.ctx), 'page-here');
    expect(inserted(here.sent).field).toEqual({ kind: 'page' });
  });

  it('opens the Field and Format Page Numbers dialogs', async () => {
    const { ctx, dialogs, sent } = setup();
    await choose(fieldMenu(ctx), 'field-dialog');
    await choose(pageNumberMenu(ctx), 'page-format');
    expect(dialogs).toEqual(['field', 'pageNumbers']);
    expect(sent).toEqual([]);
  });
});
