// The task panes beside the page, which the features contribute. A pane shows
// itself while the UI state asks for it and renders nothing otherwise; the
// frame puts each side's panes beside the page in the order contributed.
import { createElement, useSyncExternalStore, type ComponentType } from 'react';
import type { Editor } from '@tiptap/core';
import type { WriteFeatures } from './features';
import type { WriteUiState } from './uiState';

export interface PaneProps {
  editor: Editor;
  features: WriteFeatures;
}

export type PaneSide = 'left' | 'right';

const panes: { side: PaneSide; pane: ComponentType<PaneProps> }[] = [];

export function contributePane(side: PaneSide, pane: ComponentType<PaneProps>): void {
  panes.push({ side, pane });
}

/** The panes of one side, in the order contributed. */
export function panesAt(side: PaneSide): ComponentType<PaneProps>[] {
  return panes.filter((p) => p.side === side).map((p) => p.pane);
}

/** The UI state's flags, one of which can say whether a pane is open. */
type Flag = {
  [K in keyof WriteUiState]: WriteUiState[K] extends boolean ? K : never;
}[keyof WriteUiState];

/** A pane mounted while the UI state's flag is on, so that it stops listening when it closes. */
export function paneWhile(flag: Flag, pane: ComponentType<PaneProps>): ComponentType<PaneProps> {
  return function Pane(props: PaneProps) {
    const { ui } = props.features;
    const open = useSyncExternalStore(ui.subscribe, () => ui.getState()[flag]);
    return open ? createElement(pane, props) : null;
  };
}
