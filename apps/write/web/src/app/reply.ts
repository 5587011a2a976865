// The dispatch reply's text as the page reads it.

/**
 * A number token whose integer part has 16 digits or more: only such a token
 * can be beyond 2^53. Long fractions (0.30000000000000004) and digits in
 * strings rarely match, and a document full of them parses without the
 * checking reviver, several times slower.
 */
const LONG_INTEGER = /(?:^|[:,[])\s*-?\d{16}/;

/** Parses a reply text; integers beyond 2^53 cannot be held exactly and are refused. */
export function parseReply(text: string): unknown {
  if (!LONG_INTEGER.test(text)) return JSON.parse(text);
  return JSON.parse(text, (_key, value: unknown) => {
    if (typeof value === 'number' && Number.isInteger(value) && !Number.isSafeInteger(value)) {
      throw new Error(`number ${value} is beyond the page's exact range`);
    }
    return value;
  });
}
