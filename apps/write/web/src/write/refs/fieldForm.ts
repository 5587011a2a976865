// The Field dialog's form and the field kind it forms.
import type { JsonObject } from '../model/types';

export const FIELD_NAMES = [
  'AUTHOR',
  'COMMENTS',
  'DATE',
  'DOCPROPERTY',
  'FILENAME',
  'KEYWORDS',
  'LASTSAVEDBY',
  'NOTEREF',
  'NUMPAGES',
  'PAGE',
  'PAGEREF',
  'REF',
  'SAVEDATE',
  'SECTIONPAGES',
  'SEQ',
  'STYLEREF',
  'SUBJECT',
  'TIME',
  'TITLE',
] as const;

export type FieldName = (typeof FIELD_NAMES)[number];

export interface FieldForm {
  name: FieldName;
  picture: string;
  bookmark: string;
  hyperlink: boolean;
  number: boolean;
  relative: boolean;
  full: boolean;
  position: boolean;
  identifier: string;
  format: string;
  current: boolean;
  hidden: boolean;
  reset: string;
  headingReset: string;
  style: string;
  last: boolean;
  property: string;
}

export function initialFieldForm(firstBookmark: string): FieldForm {
  return {
    name: 'PAGE',
    picture: '',
    bookmark: firstBookmark,
    hyperlink: true,
    number: false,
    relative: false,
    full: false,
    position: false,
    identifier: 'Figure',
    format: '',
    current: false,
    hidden: false,
    reset: '',
    headingReset: '',
    style: 'Heading 1',
    last: false,
    property: 'Company',
  };
}

const UNIT: Partial<Record<FieldName, string>> = {
  AUTHOR: 'author',
  COMMENTS: 'comments',
  FILENAME: 'fileName',
  KEYWORDS: 'keywords',
  LASTSAVEDBY: 'lastSavedBy',
  NUMPAGES: 'numPages',
  PAGE: 'page',
  SECTIONPAGES: 'sectionPages',
  SUBJECT: 'subject',
  TITLE: 'title',
};

/** Only the flags that are set, as the field's JSON writes them. */
function flags(form: FieldForm, keys: (keyof FieldForm)[], rename: Record<string, string> = {}) {
  const out: JsonObject = {};
  for (const key of keys) if (form[key] === true) out[rename[key] ?? key] = true;
  return out;
}

function whole(text: string): number | undefined {
  const n = Number(text.trim());
  return text.trim() && Number.isInteger(n) && n >= 0 ? n : undefined;
}

/** The field kind the form describes; none while a needed value is missing. */
export function fieldFromForm(form: FieldForm): JsonObject | null {
  const unit = UNIT[form.name];
  if (unit) return { kind: unit };
  const picture = form.picture.trim();
  const dated = (kind: string): JsonObject => ({ kind, value: picture ? { format: picture } : {} });
  const bookmark = form.bookmark.trim();
  switch (form.name) {
    case 'DATE':
      return dated('date');
    case 'TIME':
      return dated('time');
    case 'SAVEDATE':
      return dated('saveDate');
    case 'DOCPROPERTY':
      return { kind: 'docProperty', value: { name: form.property } };
    case 'REF':
      return bookmark
        ? {
            kind: 'ref',
            value: {
              bookmark,
              ...flags(form, ['hyperlink', 'number', 'relative', 'full', 'position']),
            },
          }
        : null;
    case 'PAGEREF':
      return bookmark
        ? { kind: 'pageRef', value: { bookmark, ...flags(form, ['hyperlink']) } }
        : null;
    case 'NOTEREF':
      return bookmark
        ? {
            kind: 'noteRef',
            value: { bookmark, ...flags(form, ['hyperlink', 'number'], { number: 'formatted' }) },
          }
        : null;
    case 'SEQ': {
      const identifier = form.identifier.trim().replace(/\s+/g, '_');
      if (!identifier) return null;
      const reset = whole(form.reset);
      const headingReset = whole(form.headingReset);
      return {
        kind: 'seq',
        value: {
          identifier,
          ...(form.format ? { format: form.format } : {}),
          ...(reset !== undefined ? { reset } : {}),
          ...(headingReset !== undefined ? { headingReset } : {}),
          ...flags(form, ['current', 'hidden']),
        },
      };
    }
    case 'STYLEREF':
      return form.style.trim()
        ? {
            kind: 'styleRef',
            value: { style: form.style.trim(), ...flags(form, ['last', 'number']) },
          }
        : null;
    default:
      return null;
  }
}
