// What the panes contribute: the Navigation pane at the left, the Reveal
// Formatting pane at the right.
import { contributePane, paneWhile } from '../features/panes';
import { NavigationPane } from './NavigationPane';
import { RevealFormattingPane } from './RevealFormattingPane';

export function contributePanes(): void {
  contributePane('left', paneWhile('navigation', NavigationPane));
  contributePane('right', paneWhile('revealFormatting', RevealFormattingPane));
}
