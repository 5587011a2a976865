// Every feature's contributions to the kernel's registries, made once at the
// page's start before the first editor (the tests' set-up makes them too).
// The frame is the one place that names the features: the kernel never does.
import { supplyMenuItems } from '../features/contextMenu';
import { contributeKeys } from '../features/features';
import { contributeComments } from '../comments/contrib';
import { contributePictures } from '../pictures/contrib';
import { contributeTables } from '../table/contrib';
import { menuItems } from './EditorContextMenu';
import { keymap } from './keymap';

let made = false;

export function registerContributions(): void {
  if (made) return;
  made = true;
  contributePictures();
  contributeTables();
  contributeComments();
  contributeKeys(keymap);
  supplyMenuItems(menuItems);
}
