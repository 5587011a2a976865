// Changes of one picture's properties.
import { combine, type ImageCommand, type WriteCommand } from '../commands';
import { linkKey, normalize, stableKey } from '../model/canonical';
import type { JsonObject } from '../model/types';

type Of<T extends ImageCommand['type']> = Extract<ImageCommand, { type: T }>;

const objectOrNull = (v: unknown) =>
  v != null && typeof v === 'object' && !Array.isArray(v) ? (v as JsonObject) : null;

export function imageMapper(
  block: number,
  offset: number,
  o: JsonObject,
  n: JsonObject,
): WriteCommand | null {
  const out: WriteCommand[] = [];
  const at = { block, offset };
  if (o.width !== n.width || o.height !== n.height) {
    if (!(Number(n.width) > 0) || !(Number(n.height) > 0)) return null;
    out.push({ type: 'setImageSize', ...at, width: Number(n.width), height: Number(n.height) });
  }
  if (o.name !== n.name || (o.hidden === true) !== (n.hidden === true)) {
    const c: Of<'setImageMeta'> = { type: 'setImageMeta', ...at };
    if (o.name !== n.name) c.name = typeof n.name === 'string' ? n.name : '';
    if ((o.hidden === true) !== (n.hidden === true)) c.hidden = n.hidden === true;
    out.push(c);
  }
  if (o.alt !== n.alt || (o.decorative === true) !== (n.decorative === true)) {
    const c: Of<'setImageAlt'> = {
      type: 'setImageAlt',
      ...at,
      alt: typeof n.alt === 'string' ? n.alt : null,
    };
    if ((o.decorative === true) !== (n.decorative === true)) c.decorative = n.decorative === true;
    out.push(c);
  }
  if (stableKey(normalize(o.anchor)) !== stableKey(normalize(n.anchor)))
    out.push({ type: 'setImageAnchor', ...at, anchor: objectOrNull(n.anchor) });
  const format = (v: unknown) => (normalize(v ?? {}) as JsonObject | undefined) ?? {};
  if (stableKey(format(o.format)) !== stableKey(format(n.format)))
    out.push({ type: 'setImageFormat', ...at, format: format(n.format) });
  if (linkKey(o.link) !== linkKey(n.link))
    out.push({ type: 'setImageLink', ...at, link: objectOrNull(n.link) });
  return combine(out);
}
