// What comments contribute to the kernel: their balloons beside the pages.
import { registerPageOverlay } from '../pages/PageSurface';
import { CommentBalloons } from './Balloons';

export function contributeComments(): void {
  registerPageOverlay(CommentBalloons);
}
