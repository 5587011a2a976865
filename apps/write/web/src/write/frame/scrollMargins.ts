// How far the editor keeps the cursor from the scroll area's edges: clear
// of the ruler at the top (which grows with the zoom), and of the command
// bar at the bottom in the compact layout.
import { useEffect } from 'react';
import type { Editor } from '@tiptap/core';

export interface Margins {
  top: number;
  bottom: number;
  left: number;
  right: number;
}

export function scrollMargins(ruler: boolean, zoom: number, compact: boolean): Margins {
  return {
    top: ruler ? 24 + Math.ceil(32 * zoom) + 8 : 0,
    bottom: compact ? 60 : 8,
    left: 8,
    right: 8,
  };
}

export function useScrollMargins(
  editor: Editor | null,
  ruler: boolean,
  zoom: number,
  compact: boolean,
): void {
  useEffect(() => {
    if (!editor || editor.isDestroyed) return;
    const margins = scrollMargins(ruler, zoom, compact);
    editor.view.setProps({ scrollMargin: margins });
    if (margins.top === 0) return;
    // The margins hold from the next scroll on; the cursor moves clear now.
    const frame = requestAnimationFrame(() => {
      if (!editor.isDestroyed && editor.view.hasFocus()) editor.commands.scrollIntoView();
    });
    return () => cancelAnimationFrame(frame);
  }, [editor, ruler, zoom, compact]);
}
