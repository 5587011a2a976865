// The Footnote and Endnote dialog's form and the commands it sends.
import type { WriteCommand } from '../commands';
import type { JsonObject, Section } from '../model/types';
import { noteNumbering, type NoteKind, type NoteNumbering } from './notes';

export interface NoteForm {
  kind: NoteKind;
  format: string;
  start: string;
  restart: NoteNumbering['restart'];
  endAtSection: boolean;
  applyTo: 'whole' | 'section';
}

const DEFAULT_FORMAT: Record<NoteKind, string> = { foot: 'decimal', end: 'lowerRoman' };

export function noteForm(
  section: Section | undefined,
  kind: NoteKind,
  settings: JsonObject,
  applyTo: NoteForm['applyTo'] = 'whole',
): NoteForm {
  const n = noteNumbering(section, kind);
  return {
    kind,
    format: n.format,
    start: String(n.start),
    restart: kind === 'end' && n.restart === 'eachPage' ? 'continuous' : n.restart,
    endAtSection: settings.endnotesAtSectionEnd === true,
    applyTo,
  };
}

/** The numbering record of a form: only what differs from the defaults. */
export function numberingRecord(form: NoteForm): JsonObject {
  const start = Math.max(1, Math.trunc(Number(form.start)) || 1);
  const restart = form.kind === 'end' && form.restart === 'eachPage' ? 'continuous' : form.restart;
  return {
    ...(form.format !== DEFAULT_FORMAT[form.kind] ? { format: form.format } : {}),
    ...(start > 1 ? { start } : {}),
    ...(restart !== 'continuous' ? { restart } : {}),
  };
}

/** What Apply sends: the settings when they change, then each section whose numbering differs. */
export function noteFormCommands(
  form: NoteForm,
  sections: readonly Section[],
  atCaret: Section | undefined,
  settings: JsonObject,
): WriteCommand[] {
  const out: WriteCommand[] = [];
  if (form.kind === 'end' && form.endAtSection !== (settings.endnotesAtSectionEnd === true))
    out.push({
      type: 'setSettings',
      settings: { ...settings, endnotesAtSectionEnd: form.endAtSection },
    });
  const key = form.kind === 'foot' ? 'footnoteNumbering' : 'endnoteNumbering';
  const record = numberingRecord(form);
  const targets = form.applyTo === 'section' && atCaret ? [atCaret] : sections;
  for (const section of targets)
    if (JSON.stringify(section[key] ?? {}) !== JSON.stringify(record))
      out.push({ type: 'setSection', section: section.id, patch: { [key]: record } });
  return out;
}

export type ConvertChoice = 'footToEnd' | 'endToFoot' | 'swap';

/** The Convert Notes commands for a choice, given the notes the document has. */
export function convertCommands(
  choice: ConvertChoice,
  notes: readonly { id: number; kind: NoteKind }[],
): WriteCommand[] {
  if (choice === 'footToEnd') return [{ type: 'convertNotes', to: 'end' }];
  if (choice === 'endToFoot') return [{ type: 'convertNotes', to: 'foot' }];
  const ids = (kind: NoteKind) => notes.filter((n) => n.kind === kind).map((n) => n.id);
  const out: WriteCommand[] = [];
  if (ids('foot').length) out.push({ type: 'convertNotes', ids: ids('foot'), to: 'end' });
  if (ids('end').length) out.push({ type: 'convertNotes', ids: ids('end'), to: 'foot' });
  return out;
}
