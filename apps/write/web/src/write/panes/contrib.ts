// What the panes contribute: the Navigation pane at the left, the Reveal
// Formatting and Selection panes at the right.
import { contributePane, paneWhile } from '../features/panes';
import { NavigationPane, SelectionPane } from './Panes';
import { RevealFormattingPane } from './RevealFormattingPane';

export function contributePanes(): void {
  contributePane('left', paneWhile('navigation', NavigationPane));
  contributePane('right', paneWhile('revealFormatting', RevealFormattingPane));
  contributePane('right', paneWhile('selectionPane', SelectionPane));
}
