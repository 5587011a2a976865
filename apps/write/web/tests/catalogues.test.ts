// Every language's two catalogues against the list of keys the interface
// uses: no key missing, none left over, placeholders and plural forms intact.
import { existsSync, readFileSync } from 'node:fs';
import { fileURLToPath } from 'node:url';
import { describe, expect, it } from 'vitest';
import { LANGUAGES } from '../src/app/i18n/languages';
import sharedEn from '../src/app/locales/en';
import sharedDe from '../src/app/locales/de';
import writeEn from '../src/write/locales/en';
import writeDe from '../src/write/locales/de';

// Texts the interface shows beyond the listed keys, each with its reason.
const DOCUMENTED_ADDITIONS: Record<string, Record<string, string>> = {
  shared: {
    'doc.opening': 'the busy text while a document is being opened',
    'doc.openFailed': 'a document that did not open: its file named, until dismissed',
    'report.unset': 'the report dialog in a build that has no report destination',
    'file.changed.title': 'a save refused: the file changed on disk since it was opened or saved',
    'file.changed.text': 'that question: what replacing it does',
    'file.changed.replace': 'that question: saving over the changed file',
    'file.elsewhere.title': 'a save refused: another window has the file open',
    'file.elsewhere.text': 'that question: which window has it',
    'file.elsewhere.show': 'that question: bringing that window forward',
  },
  write: {
    'saveDrops.title': 'asking before a save that would drop content the file holds',
    'saveDrops.lost': 'that question: the list of what would be lost',
    'saveDrops.anyway': 'that question: saving over the file',
    'saveDrops.copy': 'that question: saving a copy instead',
    'write.picture.badType': 'inserting a file that is not a supported picture',
    'write.picture.tooLarge': 'inserting a picture above the size limit',
    'write.picture.damaged': 'inserting a picture file that cannot be decoded',
    'write.link.missing': 'following a link to a bookmark that does not exist',
    'write.style.headingMissing': 'a heading key on a document whose styles lack that heading',
  },
};

const path = (relative: string) => fileURLToPath(new URL(relative, import.meta.url));

/** The keys of a list written one group a line, "prefix{a, b}". */
function expandKeyList(text: string): string[] {
  const keys: string[] = [];
  for (const line of text.split('\n').map((l) => l.trim())) {
    if (line === '') continue;
    const group = /^([^{]*)\{(.*)\}$/.exec(line);
    if (!group) throw new Error(`not a key group: ${line}`);
    for (const name of group[2]!.split(',')) keys.push(group[1] + name.trim());
  }
  return keys;
}

interface Catalogue {
  name: 'shared' | 'write';
  dir: string;
  listed: string[];
  builtIn: Record<string, Record<string, string>>;
}

const catalogues: Catalogue[] = [
  {
    name: 'shared',
    dir: '../src/app/locales/',
    listed: expandKeyList(readFileSync(path('./fixtures/catalogue-keys/shared.txt'), 'utf8')),
    builtIn: { en: sharedEn, de: sharedDe },
  },
  {
    name: 'write',
    dir: '../src/write/locales/',
    listed: expandKeyList(readFileSync(path('./fixtures/catalogue-keys/write.txt'), 'utf8')),
    builtIn: { en: writeEn, de: writeDe },
  },
];

/** A language's table: built in, or its locale script; a text when the script is missing. */
function tableOf(c: Catalogue, id: string): Record<string, unknown> | string {
  const builtIn = c.builtIn[id];
  if (builtIn) return builtIn;
  const file = path(`${c.dir}${id}.json`);
  if (!existsSync(file)) return `${c.dir}${id}.json does not exist`;
  return JSON.parse(readFileSync(file, 'utf8')) as Record<string, unknown>;
}

const placeholders = (text: string) => new Set(text.match(/\{\w+\}/g) ?? []);
const difference = (a: Iterable<string>, b: Set<string>) => [...a].filter((x) => !b.has(x)).sort();

describe('the key lists', () => {
  it('expand groups, nested prefixes included', () => {
    expect(expandKeyList('a.{b, c.d}\na.e.{one, other}\n')).toEqual([
      'a.b',
      'a.c.d',
      'a.e.one',
      'a.e.other',
    ]);
    expect(() => expandKeyList('a.b')).toThrow('not a key group');
  });

  it.each([
    ['shared', 680],
    ['write', 1347],
  ])('list %s with %i distinct keys', (name, count) => {
    const listed = catalogues.find((c) => c.name === name)!.listed;
    expect(new Set(listed).size).toBe(count);
    expect(listed.length).toBe(count);
  });
});

describe('the import warnings', () => {
  it('are listed by each code the reader gives, and by no other', () => {
    const header = readFileSync(
      path('../../../../libs/fmt-docx/include/fennory/docx/import_warning.hpp'),
      'utf8',
    );
    const codes = new Set([...header.matchAll(/"(docx\.[\w.]+)"/g)].map((m) => 'reader.' + m[1]));
    const listed = new Set(catalogues[0]!.listed.filter((k) => k.startsWith('reader.')));
    expect({ missing: difference(codes, listed), extra: difference(listed, codes) }).toEqual({
      missing: [],
      extra: [],
    });
  });
});

describe.each(catalogues)('the $name catalogue', (c) => {
  const english = c.builtIn.en!;
  const additions = DOCUMENTED_ADDITIONS[c.name]!;
  const pluralBases = Object.keys(english)
    .filter((k) => k.endsWith('.one') && `${k.slice(0, -4)}.other` in english)
    .map((k) => k.slice(0, -4));

  it('holds in English exactly the listed keys and the documented additions', () => {
    const expected = new Set([...c.listed, ...Object.keys(additions)]);
    const keys = new Set(Object.keys(english));
    expect({ missing: difference(expected, keys), extra: difference(keys, expected) }).toEqual({
      missing: [],
      extra: [],
    });
    expect(difference(Object.keys(additions), new Set(c.listed))).toEqual(
      Object.keys(additions).sort(),
    );
  });

  it.each(LANGUAGES)('is complete in $english ($id)', (language) => {
    const table = tableOf(c, language.id);
    if (typeof table === 'string') expect.fail(`${language.english}: ${table}`);
    expect(table, `${language.english}: a flat object`).toBeTypeOf('object');
    expect(Array.isArray(table), `${language.english}: not an array`).toBe(false);
    const notText = Object.entries(table).filter(([, v]) => typeof v !== 'string');
    expect(
      notText.map(([k]) => k),
      `${language.english}: texts only`,
    ).toEqual([]);

    const categories = new Intl.PluralRules(language.tag).resolvedOptions().pluralCategories;
    const expected = new Set(Object.keys(english));
    for (const base of pluralBases) for (const cat of categories) expected.add(`${base}.${cat}`);
    const keys = new Set(Object.keys(table));
    expect(
      { missing: difference(expected, keys), extra: difference(keys, expected) },
      language.english,
    ).toEqual({ missing: [], extra: [] });

    const lost: string[] = [];
    for (const key of expected) {
      const base = pluralBases.find(
        (b) => key.startsWith(b + '.') && !key.slice(b.length + 1).includes('.'),
      );
      const source = english[key] ?? english[`${base}.other`] ?? '';
      const text = table[key];
      if (typeof text !== 'string') continue;
      const own = placeholders(text);
      for (const p of placeholders(source)) if (!own.has(p)) lost.push(`${key}: ${p}`);
    }
    expect(lost, `${language.english}: placeholders of the English text`).toEqual([]);
  });
});
