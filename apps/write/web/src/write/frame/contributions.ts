// Every feature's contributions to the kernel's registries, made once at the
// page's start before the first editor (the tests' set-up makes them too).
// The frame is the one place that names the features: the kernel never does.
import { supplyMenuItems } from '../features/contextMenu';
import { contributeTab } from '../features/ribbonLayout';
import { contributeKeys } from '../features/features';
import { contributeComments } from '../comments/contrib';
import { contributeLayout } from '../layout/contrib';
import { contributePictures } from '../pictures/contrib';
import { contributeReferences } from '../refs/contrib';
import { contributeTables } from '../table/contrib';
import { designTab } from './designTab';
import { menuItems } from './EditorContextMenu';
import { homeTab, insertTab } from './homeTab';
import { keymap } from './keymap';
import { reviewTab } from './reviewTab';
import { viewTab } from './viewTab';

let made = false;

export function registerContributions(): void {
  if (made) return;
  made = true;
  // The ribbon's tabs in their order: the frame's own, the features', and the tool tabs.
  contributeTab((ctx) => homeTab(ctx.textBox ? { ...ctx, ...ctx.textBox } : ctx));
  contributeTab((ctx) => insertTab(ctx, ctx.features));
  contributeTab(designTab);
  contributeLayout();
  contributeReferences();
  contributeTab((ctx) => reviewTab(ctx.t, ctx.editor, ctx.controller, ctx.ui));
  contributeTab((ctx) => viewTab(ctx.t, ctx.editor, ctx.ui, ctx.zoom));
  contributeTables();
  contributePictures();
  contributeComments();
  contributeKeys(keymap);
  supplyMenuItems(menuItems);
}
