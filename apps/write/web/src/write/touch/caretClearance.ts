// In the compact layout the on-screen keyboard, the command bar, sheets and
// the find bar cover the bottom of the scroll area: pad the area so that
// its end can scroll above them, and keep the caret in the part left free.
import { useEffect } from 'react';
import type { Editor } from '@tiptap/core';
import { VIEWPORT_EVENT } from '../../app/controls/compactViewport';
import { caretScroll, touchPad, usableBottom } from '../../app/controls/touchRules';

const BAND_TOP = 8;

function keepCaretClear(editor: Editor) {
  const area = document.querySelector<HTMLElement>('.write-scroll');
  const bar = document.querySelector('.fny-cbar')?.getBoundingClientRect();
  if (!area) return;
  const box = area.getBoundingClientRect();
  const covers = [...document.querySelectorAll('.fny-sheet, .fny-find-bar')].map(
    (el) => el.getBoundingClientRect().top,
  );
  const bottom = usableBottom(bar && bar.height > 0 ? bar.top : window.innerHeight, covers);
  area.style.setProperty('--write-touch-pad', `${touchPad(box.bottom, bottom)}px`);
  const { view } = editor;
  if (!view.hasFocus() && covers.length === 0) return;
  let caret;
  try {
    caret = view.coordsAtPos(view.state.selection.head);
  } catch {
    return;
  }
  const delta = caretScroll(caret, { top: box.top + BAND_TOP, bottom });
  if (delta) area.scrollTop += delta;
}

export function useCaretClearance(compact: boolean, editor: Editor | null): void {
  useEffect(() => {
    if (!compact || !editor) return;
    let frame = 0;
    const schedule = () => {
      if (!frame)
        frame = requestAnimationFrame(() => {
          frame = 0;
          keepCaretClear(editor);
        });
    };
    const onSelection = ({ transaction }: { transaction: { selectionSet: boolean } }) => {
      if (transaction.selectionSet && editor.state.selection.empty) schedule();
    };
    schedule();
    const vv = window.visualViewport;
    vv?.addEventListener('resize', schedule);
    window.addEventListener('resize', schedule);
    window.addEventListener(VIEWPORT_EVENT, schedule);
    const root = document.querySelector('[data-fny-app]');
    const children = new MutationObserver(schedule);
    if (root) children.observe(root, { childList: true });
    editor.on('transaction', onSelection);
    return () => {
      cancelAnimationFrame(frame);
      vv?.removeEventListener('resize', schedule);
      window.removeEventListener('resize', schedule);
      window.removeEventListener(VIEWPORT_EVENT, schedule);
      children.disconnect();
      editor.off('transaction', onSelection);
      document
        .querySelector<HTMLElement>('.write-scroll')
        ?.style.removeProperty('--write-touch-pad');
    };
  }, [compact, editor]);
}
