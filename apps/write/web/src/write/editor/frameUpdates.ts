// Work that follows what moves things drawn over the page, once a frame.
import type { Editor } from '@tiptap/core';

/**
 * Runs `update` once in the next animation frame after any change that can
 * move what touch draws over the page: editor transactions and focus,
 * scrolling, resizing, the visual viewport, the page's top-level children
 * and the zoom box's size. Returns the function that stops it.
 */
export function eachFrameAfterChanges(editor: Editor, update: () => void): () => void {
  let frame = 0;
  const schedule = () => {
    if (!frame)
      frame = requestAnimationFrame(() => {
        frame = 0;
        update();
      });
  };
  schedule();
  const editorEvents = ['transaction', 'focus', 'blur'] as const;
  for (const name of editorEvents) editor.on(name, schedule);
  const targets: [EventTarget | null | undefined, string, boolean][] = [
    [window, 'scroll', true],
    [window, 'resize', false],
    [window.visualViewport, 'resize', false],
    [window.visualViewport, 'scroll', false],
  ];
  for (const [target, type, capture] of targets) target?.addEventListener(type, schedule, capture);
  const root = document.querySelector('[data-fny-app]');
  const children = new MutationObserver(schedule);
  if (root) children.observe(root, { childList: true });
  const zoomBox = document.querySelector('.write-zoom');
  const resize = new ResizeObserver(schedule);
  if (zoomBox) resize.observe(zoomBox);
  return () => {
    cancelAnimationFrame(frame);
    for (const name of editorEvents) editor.off(name, schedule);
    for (const [target, type, capture] of targets)
      target?.removeEventListener(type, schedule, capture);
    children.disconnect();
    resize.disconnect();
  };
}
