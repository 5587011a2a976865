// Every feature's contributions to the kernel's registries, made once at the
// page's start before the first editor (the tests' set-up makes them too).
// The frame is the one place that names the features: the kernel never does.
import { contributeDialogs, showing } from '../features/dialogHosts';
import { supplyMenuItems } from '../features/contextMenu';
import { contributeTab } from '../features/ribbonLayout';
import { contributeKeys } from '../features/features';
import { contributeBackstage } from '../backstage/contrib';
import { contributeComments } from '../comments/contrib';
import { contributeFormatDialogs } from '../formatDialogs/contrib';
import { contributeLayout } from '../layout/contrib';
import { contributeLists } from '../lists/contrib';
import { contributePanes } from '../panes/contrib';
import { contributePictures } from '../pictures/contrib';
import { contributeReferences } from '../refs/contrib';
import { contributeStyles } from '../styleDialogs/contrib';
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
  // The order of the calls is the ribbon's order of tabs (the frame's own, the features', the
  // tool tabs) and that of the panes on each side.
  contributeTab((ctx) => homeTab(ctx.textBox ? { ...ctx, ...ctx.textBox } : ctx));
  contributeTab((ctx) => insertTab(ctx, ctx.features));
  contributeTab(designTab);
  contributeLayout();
  contributeReferences();
  contributeTab((ctx) => reviewTab(ctx.t, ctx.editor, ctx.controller, ctx.ui));
  contributeTab((ctx) => viewTab(ctx.t, ctx.editor, ctx.ui, ctx.zoom));
  contributeTables();
  contributeFormatDialogs();
  contributeLists();
  contributeStyles();
  contributePanes();
  contributePictures();
  contributeComments();
  contributeBackstage();
  contributeDialogs({
    wanted: showing('saveStyleSet'),
    load: () => import('./SaveStyleSetDialog').then((m) => m.SaveStyleSetHost),
  });
  contributeKeys(keymap);
  supplyMenuItems(menuItems);
}
