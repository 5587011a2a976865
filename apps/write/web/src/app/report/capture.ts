// A picture of the window drawn by the page itself: the web view offers no
// screenshot command, so the body is cloned with its computed styles inline,
// wrapped in an SVG foreignObject and drawn onto a canvas. Loaded on first use.
// Web fonts are not embedded; the text falls back to the system's fonts.
import { LIMITS, base64Size, captureName, type Screenshot } from './report';

const BLANK_GIF = 'data:image/gif;base64,R0lGODlhAQABAIAAAAAAAP///yH5BAEAAAAALAAAAAABAAEAAAIBRAA7';
const EXCLUDE = 'data-report-exclude';
const MAX_SIDE = 16384;

function styleText(style: CSSStyleDeclaration): string {
  let out = '';
  for (let i = 0; i < style.length; i++) {
    const name = style.item(i);
    out += `${name}:${style.getPropertyValue(name)};`;
  }
  return out;
}

/** An image the page shows, as a data address (or the blank one when it cannot be read). */
function imageData(img: HTMLImageElement): string {
  if (img.src.startsWith('data:')) return img.src;
  try {
    const canvas = document.createElement('canvas');
    canvas.width = img.naturalWidth;
    canvas.height = img.naturalHeight;
    canvas.getContext('2d')?.drawImage(img, 0, 0);
    return canvas.toDataURL();
  } catch {
    return BLANK_GIF;
  }
}

/** A copy of the element with every computed style written inline; excluded subtrees are left out. */
function cloneStyled(source: Element, pseudo: string[]): Node | null {
  if (source.hasAttribute(EXCLUDE)) return null;
  // Dialogs are layers on the body: the one that holds the report form goes as a whole.
  if (source.parentElement === document.body && source.querySelector(`[${EXCLUDE}]`)) return null;
  const copy = source.cloneNode(false) as Element;
  const style = getComputedStyle(source);
  copy.setAttribute('style', styleText(style));
  copy.removeAttribute('id');
  if (source instanceof HTMLCanvasElement) {
    const img = document.createElement('img');
    try {
      img.src = source.toDataURL();
    } catch {
      img.src = BLANK_GIF;
    }
    img.setAttribute('style', styleText(style));
    return img;
  }
  if (source instanceof HTMLImageElement) (copy as HTMLImageElement).src = imageData(source);
  if (source instanceof HTMLInputElement) {
    if (source.type === 'checkbox' || source.type === 'radio') {
      if (source.checked) copy.setAttribute('checked', '');
    } else copy.setAttribute('value', source.value);
  }
  if (source instanceof HTMLTextAreaElement) copy.textContent = source.value;
  for (const which of ['::before', '::after']) {
    const ps = getComputedStyle(source, which);
    if (ps.content && ps.content !== 'none' && ps.content !== 'normal') {
      const cls = `fny-cap-${pseudo.length}`;
      copy.classList.add(cls);
      pseudo.push(`.${cls}${which}{${styleText(ps)}}`);
    }
  }
  if (!(source instanceof HTMLTextAreaElement))
    for (const child of Array.from(source.childNodes)) {
      if (child instanceof Element) {
        const c = cloneStyled(child, pseudo);
        if (c) copy.appendChild(c);
      } else if (child.nodeType === Node.TEXT_NODE) copy.appendChild(child.cloneNode(false));
    }
  return copy;
}

function loadImage(src: string): Promise<HTMLImageElement> {
  return new Promise((resolve, reject) => {
    const img = new Image();
    img.onload = () => resolve(img);
    img.onerror = () => reject(new Error('the window could not be drawn'));
    img.src = src;
  });
}

/** The window as a PNG, or a JPEG when the PNG would be too large; null when it cannot be drawn. */
export async function captureWindow(now: Date = new Date()): Promise<Screenshot | null> {
  try {
    const width = Math.max(1, Math.round(window.innerWidth));
    const height = Math.max(1, Math.round(window.innerHeight));
    const pseudo: string[] = [];
    const body = cloneStyled(document.body, pseudo) as HTMLElement;
    const background = getComputedStyle(document.body).backgroundColor;
    const fill =
      background && background !== 'rgba(0, 0, 0, 0)' && background !== 'transparent'
        ? background
        : '#ffffff';
    const wrapper = document.createElement('div');
    wrapper.setAttribute('xmlns', 'http://www.w3.org/1999/xhtml');
    const sheet = document.createElement('style');
    sheet.textContent = pseudo.join('\n');
    wrapper.append(sheet, body);
    const markup = new XMLSerializer().serializeToString(wrapper);
    const svg =
      `<svg xmlns="http://www.w3.org/2000/svg" width="${width}" height="${height}">` +
      `<foreignObject x="0" y="0" width="100%" height="100%">${markup}</foreignObject></svg>`;
    const img = await loadImage('data:image/svg+xml;charset=utf-8,' + encodeURIComponent(svg));
    const scale = Math.min(1, MAX_SIDE / Math.max(width, height));
    const canvas = document.createElement('canvas');
    canvas.width = Math.round(width * scale);
    canvas.height = Math.round(height * scale);
    const g = canvas.getContext('2d');
    if (!g) return null;
    g.fillStyle = fill;
    g.fillRect(0, 0, canvas.width, canvas.height);
    g.drawImage(img, 0, 0, canvas.width, canvas.height);
    for (const [mime, quality, ext] of [
      ['image/png', undefined, 'png'],
      ['image/jpeg', 0.85, 'jpg'],
      ['image/jpeg', 0.6, 'jpg'],
    ] as const) {
      const data = canvas.toDataURL(mime, quality).split(',')[1] ?? '';
      if (data && base64Size(data) <= LIMITS.screenshotBytes)
        return { name: captureName(now, ext), mime, dataBase64: data };
    }
    return null;
  } catch {
    return null;
  }
}
