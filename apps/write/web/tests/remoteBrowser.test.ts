import { describe, expect, it } from 'vitest';
import {
  addressProblem,
  formOf,
  saveName,
  sizeText,
  treeRows,
} from '../src/app/remote/RemotePlaces';
import { prepareListing, rowsInView, sortInSlices } from '../src/app/remote/listing';
import type { ConnectorEntry } from '../src/app/remote/store';
import { defaultFileName } from '../src/write/backstage/Backstage';

const entry = (name: string, kind: 'file' | 'folder' = 'file'): ConnectorEntry => ({
  name,
  path: '/' + name,
  kind,
  size: null,
  modified: null,
  etag: null,
});

describe('the file list', () => {
  it.each([
    [null, 'en', ''],
    [0, 'en', '0 B'],
    [1023, 'en', '1,023 B'],
    [1536, 'en', '1.5 KB'],
    [1536, 'de', '1,5 KB'],
    [10 * 1024 * 1024, 'en', '10 MB'],
    [5 * 1024 ** 5, 'en', '5,120 TB'],
  ])('a size of %s in %s reads %j', (size, language, text) =>
    expect(sizeText(size, language)).toBe(text),
  );

  it.each([
    [false, ['Sub']],
    [true, ['Sub', 'scan.pdf']],
  ])('show all files %s: a PDF and a folder show %j', async (all, names) => {
    const listing = await prepareListing([entry('scan.pdf'), entry('Sub', 'folder')], 'en');
    const rows = all ? listing?.all : listing?.documents;
    expect(rows?.map((r) => r.name)).toEqual(names);
    expect(listing?.folders).toEqual(['/Sub']);
  });

  it('sorts folders first, then numerically without regard to case or accents', async () => {
    const listing = await prepareListing(
      [
        entry('b10.docx'),
        entry('B2.DOCX'),
        entry('Zeta', 'folder'),
        entry('ä1.dotx'),
        entry('alpha', 'folder'),
      ],
      'en',
    );
    expect(listing?.documents.map((r) => r.name)).toEqual([
      'alpha',
      'Zeta',
      'ä1.dotx',
      'B2.DOCX',
      'b10.docx',
    ]);
    expect(listing?.folders).toEqual(['/alpha', '/Zeta']);
  });

  it.each([0, 1, 511, 512, 513, 3000])(
    'sorts %i items in slices as a whole sort would, equal ones in their order',
    async (n) => {
      const items = Array.from({ length: n }, (_, i) => ({ key: (i * 7919) % 97, at: i }));
      const compare = (a: { key: number }, b: { key: number }) => a.key - b.key;
      expect(await sortInSlices(items, compare)).toEqual([...items].sort(compare));
    },
  );

  it('gives up a sort that a newer listing made stale', async () => {
    const items = Array.from({ length: 20000 }, (_, i) => String((i * 7919) % 20000));
    let pauses = 0;
    const compare = (a: string, b: string) => {
      const end = performance.now() + 0.001;
      while (performance.now() < end);
      return a < b ? -1 : a > b ? 1 : 0;
    };
    expect(await sortInSlices(items, compare, () => ++pauses > 0)).toBeNull();
    expect(pauses).toBe(1);
  });

  it.each([
    [0, 0, 352, { first: 0, last: 0 }],
    [5, 0, 352, { first: 0, last: 5 }],
    [100000, 0, 352, { first: 0, last: 21 }],
    [100000, 28 * 50000, 352, { first: 49992, last: 50021 }],
    [100000, 28 * 100000, 352, { first: 99992, last: 100000 }],
    [100000, -40, 352, { first: 0, last: 20 }],
  ])('of %i rows at %i px in a %i px view, draws %j', (count, top, height, shown) =>
    expect(rowsInView(count, 28, top, height)).toEqual(shown),
  );
});

describe('the folder tree', () => {
  const tree = new Map([
    ['/', ['/A', '/B']],
    ['/A', ['/A/x']],
    ['/A/x', ['/A/x/deep']],
  ]);
  it.each([
    [['/'], ['/:0', '/A:1', '/B:1']],
    [
      ['/', '/A'],
      ['/:0', '/A:1', '/A/x:2', '/B:1'],
    ],
    [['/A'], ['/:0']],
    [
      ['/', '/A', '/A/x'],
      ['/:0', '/A:1', '/A/x:2', '/A/x/deep:3', '/B:1'],
    ],
  ])('expanded %j shows %j', (open, rows) =>
    expect(treeRows(tree, new Set(open)).map((r) => `${r.path}:${r.depth}`)).toEqual(rows),
  );
});

describe('the save footer and the dialog', () => {
  it.each([
    ['report', 'report.docx'],
    ['  Q1.dotx ', 'Q1.dotx'],
    ['notes.txt', 'notes.txt'],
    ['', null],
    ['a/b', null],
  ])('the name %j saves as %j', (text, name) => expect(saveName(text)).toBe(name));

  it.each([
    ['', false, null],
    ['https://dav.test', false, null],
    ['http://dav.test', false, 'conn.dialog.httpOff'],
    ['http://dav.test', true, null],
    ['dav.test', false, 'conn.dialog.badUrl'],
  ])('the address %j (http allowed: %s) shows %s', (url, allowHttp, key) =>
    expect(addressProblem(url, allowHttp)).toBe(key),
  );

  it('makes a form of trimmed fields, the password as typed', () => {
    expect(
      formOf({
        name: ' Office ',
        url: ' https://dav.test/x// ',
        username: ' ann ',
        password: ' p w ',
        root: '  ',
        remember: true,
        allowHttp: false,
      }),
    ).toEqual({
      kind: 'webdav',
      name: 'Office',
      baseUrl: 'https://dav.test/x',
      auth: { kind: 'basic', username: 'ann', password: ' p w ' },
      rootPath: '/',
      allowHttp: false,
      rememberPassword: true,
    });
  });

  it.each([
    ['Report.docx', 'Report.docx'],
    ['Report.docx •', 'Report.docx'],
    [null, 'Untitled.docx'],
    ['Untitled', 'Untitled.docx'],
    ['/home/ann/Q1.docx', 'Q1.docx'],
  ])('the default name for the title %j is %s', (title, name) =>
    expect(defaultFileName(title, 'Untitled')).toBe(name),
  );
});
