import { describe, expect, it } from 'vitest';
import {
  addressProblem,
  formOf,
  saveName,
  sizeText,
  treeRows,
  visibleRows,
} from '../src/app/remote/RemotePlaces';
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
  ])('show all files %s: a PDF and a folder show %j', (all, names) => {
    const rows = visibleRows([entry('scan.pdf'), entry('Sub', 'folder')], all, 'en');
    expect(rows.map((r) => r.name)).toEqual(names);
  });

  it('sorts folders first, then numerically without regard to case or accents', () => {
    const rows = visibleRows(
      [
        entry('b10.docx'),
        entry('B2.DOCX'),
        entry('Zeta', 'folder'),
        entry('ä1.dotx'),
        entry('alpha', 'folder'),
      ],
      false,
      'en',
    );
    expect(rows.map((r) => r.name)).toEqual(['alpha', 'Zeta', 'ä1.dotx', 'B2.DOCX', 'b10.docx']);
  });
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
