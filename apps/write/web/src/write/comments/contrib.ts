// What comments contribute: their balloons beside the pages, the user name dialog.
import { contributeDialogs, showing } from '../features/dialogHosts';
import { registerPageOverlay } from '../pages/PageSurface';
import { CommentBalloons } from './Balloons';

export function contributeComments(): void {
  registerPageOverlay(CommentBalloons);
  contributeDialogs({
    wanted: showing('userName'),
    load: () => import('./UserNameDialog').then((m) => m.UserNameHost),
  });
}
