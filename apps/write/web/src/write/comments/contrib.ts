// What comments contribute: their balloons beside the pages, or their pane
// where balloons have no room, and the user name dialog.
import { contributeDialogs, showing } from '../features/dialogHosts';
import { contributePane } from '../features/panes';
import { registerPageOverlay } from '../pages/PageSurface';
import { CommentBalloons } from './Balloons';
import { CommentsPaneSlot } from './CommentsPane';

export function contributeComments(): void {
  registerPageOverlay(CommentBalloons);
  contributePane('right', CommentsPaneSlot);
  contributeDialogs({
    wanted: showing('userName'),
    load: () => import('./UserNameDialog').then((m) => m.UserNameHost),
  });
}
