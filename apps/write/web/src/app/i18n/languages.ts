export interface Language {
  id: string;
  name: string;
  english: string;
  tag: string;
}

export const LANGUAGES: readonly Language[] = [
  { id: 'bg', name: 'Български', english: 'Bulgarian', tag: 'bg-BG' },
  { id: 'cs', name: 'Čeština', english: 'Czech', tag: 'cs-CZ' },
  { id: 'da', name: 'Dansk', english: 'Danish', tag: 'da-DK' },
  { id: 'de', name: 'Deutsch', english: 'German', tag: 'de-DE' },
  { id: 'el', name: 'Ελληνικά', english: 'Greek', tag: 'el-GR' },
  { id: 'en', name: 'English', english: 'English', tag: 'en-US' },
  { id: 'es', name: 'Español', english: 'Spanish', tag: 'es-ES' },
  { id: 'et', name: 'Eesti', english: 'Estonian', tag: 'et-EE' },
  { id: 'fi', name: 'Suomi', english: 'Finnish', tag: 'fi-FI' },
  { id: 'fr', name: 'Français', english: 'French', tag: 'fr-FR' },
  { id: 'ga', name: 'Gaeilge', english: 'Irish', tag: 'ga-IE' },
  { id: 'hr', name: 'Hrvatski', english: 'Croatian', tag: 'hr-HR' },
  { id: 'hu', name: 'Magyar', english: 'Hungarian', tag: 'hu-HU' },
  { id: 'it', name: 'Italiano', english: 'Italian', tag: 'it-IT' },
  { id: 'lt', name: 'Lietuvių', english: 'Lithuanian', tag: 'lt-LT' },
  { id: 'lv', name: 'Latviešu', english: 'Latvian', tag: 'lv-LV' },
  { id: 'mt', name: 'Malti', english: 'Maltese', tag: 'mt-MT' },
  { id: 'nl', name: 'Nederlands', english: 'Dutch', tag: 'nl-NL' },
  { id: 'pl', name: 'Polski', english: 'Polish', tag: 'pl-PL' },
  { id: 'pt', name: 'Português', english: 'Portuguese', tag: 'pt-PT' },
  { id: 'ro', name: 'Română', english: 'Romanian', tag: 'ro-RO' },
  { id: 'sk', name: 'Slovenčina', english: 'Slovak', tag: 'sk-SK' },
  { id: 'sl', name: 'Slovenščina', english: 'Slovenian', tag: 'sl-SI' },
  { id: 'sv', name: 'Svenska', english: 'Swedish', tag: 'sv-SE' },
];

export const FALLBACK = 'en';

const byId = new Map(LANGUAGES.map((l) => [l.id, l]));

export function isLanguageId(id: unknown): id is string {
  return typeof id === 'string' && byId.has(id);
}

/** The record of an id; an unknown id gives English. */
export function language(id: string): Language {
  return byId.get(id) ?? (byId.get(FALLBACK) as Language);
}

function fold(text: string): string {
  return text.normalize('NFD').replace(/\p{M}/gu, '').toLowerCase();
}

export interface LanguageGroup {
  letter: string;
  languages: Language[];
}

/** The language picker's search: the current language and the others that match, grouped by letter. */
export function searchLanguages(
  current: string,
  query: string,
): { current: Language | null; groups: LanguageGroup[] } {
  const q = fold(query);
  const matches = (l: Language) =>
    q === '' || fold(l.name).includes(q) || fold(l.english).includes(q) || l.id === q;
  const currentRecord = language(current);
  const collator = new Intl.Collator('en');
  const others = LANGUAGES.filter((l) => l.id !== currentRecord.id && matches(l)).sort((a, b) =>
    collator.compare(a.name, b.name),
  );
  const groups: LanguageGroup[] = [];
  for (const l of others) {
    const letter = fold(l.name).charAt(0).toUpperCase();
    const last = groups[groups.length - 1];
    if (last && last.letter === letter) last.languages.push(l);
    else groups.push({ letter, languages: [l] });
  }
  return { current: matches(currentRecord) ? currentRecord : null, groups };
}
