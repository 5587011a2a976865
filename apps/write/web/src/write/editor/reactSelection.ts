// Before every commit React saves the selection of the focused editable as
// character offsets, walking all of its text, to put it back should the
// commit move the focus. The editor element holds the whole document, so
// that walk made every render anywhere on the page (a reply's, the status
// bar's) cost as much as the document is long. The editor puts its own
// selection back when it regains the focus, so React is not told that the
// editor element is editable; the browser and the editor read the attribute,
// which stays as it is.
import { Plugin, PluginKey } from '@tiptap/pm/state';

const native = Object.getOwnPropertyDescriptor(HTMLElement.prototype, 'contentEditable');

/** Reports an editable element as inheriting its editability, through the property only. */
export function hideEditable(dom: HTMLElement): void {
  const { get, set } = native ?? {};
  if (!get || !set) return;
  Object.defineProperty(dom, 'contentEditable', {
    configurable: true,
    get: () => {
      const value = get.call(dom) as string;
      return value === 'true' ? 'inherit' : value;
    },
    set: (value: string) => set.call(dom, value),
  });
}

export const reactSelection = new Plugin({
  key: new PluginKey('fennoryReactSelection'),
  view(view) {
    hideEditable(view.dom);
    return {};
  },
});
