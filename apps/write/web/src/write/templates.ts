// The New gallery's starter documents: .dotx packages served with the page,
// one edition per interface language (German, or English for every other).
export const TEMPLATE_NAMES = ['report', 'letter', 'memo', 'minutes'] as const;
export type TemplateName = (typeof TEMPLATE_NAMES)[number];

export function templateFile(name: TemplateName, language: string): string {
  return name + (language.toLowerCase().startsWith('de') ? '.de.dotx' : '.dotx');
}

/** The page's base address: where the page itself was loaded from. */
export function templateAddress(file: string, base: string = import.meta.env.BASE_URL): string {
  return (base.endsWith('/') ? base : base + '/') + 'templates/' + file;
}

function base64(bytes: Uint8Array): string {
  let binary = '';
  for (let i = 0; i < bytes.length; i += 0x8000)
    binary += String.fromCharCode(...bytes.subarray(i, i + 0x8000));
  return btoa(binary);
}

/** The template's bytes as Base64 text. */
export async function fetchTemplate(address: string): Promise<string> {
  const response = await fetch(address);
  if (!response.ok) throw new Error(`${address}: HTTP ${response.status}`);
  return base64(new Uint8Array(await response.arrayBuffer()));
}
