// How the File view is asked to open: the window event of its commands and
// Alt+F. Apart from the view itself, so that the first request can load it.
export const OPEN_BACKSTAGE = 'fennory:open-backstage';
export type BackstagePage = 'home' | 'info' | 'print' | 'open' | 'saveAs';

/** Asks the window's backstage to open; answers whether one did. */
export function openBackstage(page: BackstagePage = 'home'): boolean {
  const event = new CustomEvent(OPEN_BACKSTAGE, { detail: page, cancelable: true });
  window.dispatchEvent(event);
  return event.defaultPrevented;
}

/** The element the focus goes back to when the view closes (none for a ribbon tab). */
export function focusToReturn(): HTMLElement | null {
  const active = document.activeElement as HTMLElement | null;
  return active && !active.closest('[role="tab"]') ? active : null;
}

/** Listens for requests to open the File view; returns the function that stops listening. */
export function listenPageRequests(onOpen: (page: BackstagePage) => void): () => void {
  const onEvent = (event: Event) => {
    event.preventDefault();
    const detail = (event as CustomEvent<unknown>).detail;
    onOpen(detail === 'print' || detail === 'info' ? detail : 'home');
  };
  // Alt+F, as the File menu of a desktop word processor.
  const onKey = (event: KeyboardEvent) => {
    if (!event.altKey || event.ctrlKey || event.metaKey || event.shiftKey) return;
    if (event.code !== 'KeyF' && event.key.toLowerCase() !== 'f') return;
    if (document.querySelector('[role="dialog"][aria-modal="true"]')) return;
    event.preventDefault();
    onOpen('home');
  };
  window.addEventListener(OPEN_BACKSTAGE, onEvent);
  window.addEventListener('keydown', onKey);
  return () => {
    window.removeEventListener(OPEN_BACKSTAGE, onEvent);
    window.removeEventListener('keydown', onKey);
  };
}
