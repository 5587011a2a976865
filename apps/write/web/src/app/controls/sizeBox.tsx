// The ribbon's length box: a length typed in centimetres or points, committed
// once, and shown in the interface language's number format.
import { useEffect, useRef } from 'react';
import { useLanguage } from '../i18n/react';
import { useCommittedText } from './committedText';
import { formatDecimal, parseDecimal, TWIPS_PER_CM } from './units';

/** How a size box reads and shows its twips. */
const BOX_UNITS = {
  cm: { twips: TWIPS_PER_CM, digits: 2 },
  pt: { twips: 20, digits: 1 },
} as const;

/**
 * A length box of a ribbon group (a cell's, a picture's or an indent's size).
 * It commits on Enter or on leaving it with a changed text; a text that is no
 * number is dropped. A `signed` box (a paragraph's indent or spacing) also
 * shows zero and negative values and ignores an empty or unreadable text,
 * which stays until the value changes.
 */
export function SizeBox({
  label,
  testId,
  twips,
  onCommit,
  unit = 'cm',
  signed = false,
}: {
  label: string;
  testId: string;
  twips: number | null;
  /** The typed length in twips; null for an empty box. */
  onCommit: (twips: number | null) => void;
  unit?: keyof typeof BOX_UNITS;
  signed?: boolean;
}) {
  const language = useLanguage();
  const { twips: perUnit, digits } = BOX_UNITS[unit];
  const shown =
    twips !== null && (signed || twips > 0) ? formatDecimal(twips / perUnit, digits, language) : '';
  // The text last sent: leaving the box before the reply is in sends it not twice.
  const sent = useRef<string | null>(null);
  useEffect(() => {
    sent.current = null;
  }, [shown]);
  const { setText, field } = useCommittedText(shown, (text) => {
    if (text === shown || text === sent.current) return;
    const value = parseDecimal(text);
    if (value === null && signed) return;
    if (text.trim() !== '' && value === null) return setText(shown);
    sent.current = text;
    onCommit(value === null ? null : value * perUnit);
  });
  return (
    <label className="fny-size-box">
      <span>{label}</span>
      <input
        type="text"
        inputMode="decimal"
        className="fny-length"
        data-testid={testId}
        {...field}
      />
    </label>
  );
}
