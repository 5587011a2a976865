// Single edits of a style form from the Modify Style toolbar, and the line
// that describes the form's formatting.
import type { Translate } from '../../app/i18n/translator';
import { isObj, type JsonObject } from '../model/types';
import { describeFormatting } from '../styles/describeFormatting';
import type { StyleForm } from './styleForm';

const INDENT_STEP = 720;

/** The font box's value: "+minor", "+major" or a font name. */
export function formFont(form: StyleForm): string {
  const face = form.run.font as unknown;
  if (isObj(face) && face.kind === 'named' && typeof face.value === 'string') return face.value;
  if (isObj(face) && face.kind === 'theme' && String(face.value).startsWith('major'))
    return '+major';
  return '+minor';
}

export function withFont(form: StyleForm, font: string): StyleForm {
  const face =
    font === '+major'
      ? { kind: 'theme', value: 'majorLatin' }
      : font === '+minor'
        ? { kind: 'theme', value: 'minorLatin' }
        : { kind: 'named', value: font };
  return { ...form, run: { ...form.run, font: face } as StyleForm['run'] };
}

const spacingOf = (form: StyleForm): JsonObject =>
  isObj(form.paragraph.spacing) ? (form.paragraph.spacing as JsonObject) : {};

/** The line spacing as a multiple, null when it is not one. */
export function formLine(form: StyleForm): number | null {
  const line = spacingOf(form).line;
  if (line === undefined) return 1;
  return isObj(line) && line.kind === 'multiple' && typeof line.value === 'number'
    ? line.value
    : null;
}

function withSpacing(form: StyleForm, patch: JsonObject): StyleForm {
  return {
    ...form,
    paragraph: {
      ...form.paragraph,
      spacing: { ...spacingOf(form), ...patch },
    } as StyleForm['paragraph'],
  };
}

export const withLine = (form: StyleForm, n: number) =>
  withSpacing(form, { line: { kind: 'multiple', value: n } });

export function formPoints(form: StyleForm, member: 'before' | 'after'): string {
  const twips = spacingOf(form)[member];
  return typeof twips === 'number' ? String(twips / 20) : '0';
}

/** A spacing field's text as twips: not negative, 0 for anything not a number. */
export function pointsToTwips(text: string): number {
  const points = Number(text.trim().replace(',', '.'));
  return Number.isFinite(points) && text.trim() !== '' ? Math.max(0, Math.round(points * 20)) : 0;
}

export const withPoints = (form: StyleForm, member: 'before' | 'after', text: string) =>
  withSpacing(form, { [member]: pointsToTwips(text) });

export const withAlignment = (form: StyleForm, alignment: string): StyleForm => ({
  ...form,
  paragraph: { ...form.paragraph, alignment } as StyleForm['paragraph'],
});

export function withIndentStep(form: StyleForm, direction: 1 | -1): StyleForm {
  const indent: JsonObject = isObj(form.paragraph.indent)
    ? { ...(form.paragraph.indent as JsonObject) }
    : {};
  const left = typeof indent.left === 'number' ? indent.left : 0;
  indent.left = Math.max(0, left + direction * INDENT_STEP);
  return { ...form, paragraph: { ...form.paragraph, indent } as StyleForm['paragraph'] };
}

/** The description line of a style: its run formatting, and its paragraph formatting unless a character style. */
export function describeForm(form: StyleForm, t: Translate): string {
  return describeFormatting(
    form.run,
    form.kind === 'character' ? undefined : form.paragraph,
    t,
  ).join(', ');
}
