// The display groups of a paged document that lie far from the view are not
// rendered, at the height the layout gives them: each keystroke's style,
// layout and text-input bookkeeping over the one long editable then cover
// only the groups near the view. The page decides which groups are far, as
// the view scrolls, rather than leaving it to the browser's `auto`, which
// the desktop's web view did not draw again when a group came back into
// view. The browser's editing finds no place in a group it does not render:
// the groups holding the selection, those between and beside them, and the
// first and last group (for Ctrl+Home and Ctrl+End) are always shown.
import type { Node as PMNode, ResolvedPos } from '@tiptap/pm/model';
import { Plugin, PluginKey, type EditorState } from '@tiptap/pm/state';
import { Decoration, DecorationSet, type EditorView } from '@tiptap/pm/view';
import { publishedDecorations } from '../editor/publishedDecorations';
import { selectionRead } from '../editor/scrollInFrame';
import { GROUP } from '../schema/extensions';
import { FAR_GROUP, SKIPPED_GROUP } from './measure';

const farKey = new PluginKey<DecorationSet>('fennoryFarGroups');

/** A group this many view heights away or nearer is always shown. */
const NEAR = 1;
/** When the view comes nearer than that to a far group, the groups this close are shown. */
const SHOWN = 3;

/**
 * The most positions between two groups side by side, one open or close
 * token for each level of groups they do not share; a group's own blocks
 * take far more.
 */
const BESIDE = 8;

interface Group {
  pos: number;
  node: PMNode;
  el: HTMLElement;
}

/** The leaf groups that the layout gives a height, in document order, which is top to bottom. */
function sizedGroups(view: EditorView): Group[] {
  const groups: Group[] = [];
  view.state.doc.descendants((node, pos) => {
    if (node.type.name !== GROUP) return false;
    if (node.firstChild?.type.name === GROUP) return true;
    const el = view.nodeDOM(pos);
    if (el instanceof HTMLElement && el.classList.contains(SKIPPED_GROUP))
      groups.push({ pos, node, el });
    return false;
  });
  return groups;
}

/** The first and last of `groups` that reach into [top, bottom] (client y). */
function span(groups: Group[], top: number, bottom: number): [number, number] {
  let lo = 0;
  let hi = groups.length;
  while (lo < hi) {
    const mid = (lo + hi) >> 1;
    if (groups[mid]!.el.getBoundingClientRect().bottom < top) lo = mid + 1;
    else hi = mid;
  }
  const first = lo;
  hi = groups.length;
  while (lo < hi) {
    const mid = (lo + hi) >> 1;
    if (groups[mid]!.el.getBoundingClientRect().top <= bottom) lo = mid + 1;
    else hi = mid;
  }
  return [first, lo - 1];
}

class FarGroups {
  private groups: Group[] = [];
  private stale = true;
  /** The groups shown, as indices into `groups`. */
  private shown: [number, number] = [0, -1];
  private scroll: HTMLElement | null = null;
  private frame = 0;
  private later: ReturnType<typeof setTimeout> | undefined;
  private readonly onScroll = () => this.check(false);

  constructor(private readonly view: EditorView) {}

  /** After the document changed: its groups are listed again before they are next looked at. */
  moved() {
    this.stale = true;
  }

  /** After a layout was published: the groups are looked at before the next frame. */
  laidOut() {
    this.stale = true;
    if (!this.frame && typeof requestAnimationFrame === 'function')
      this.frame = requestAnimationFrame(() => {
        this.frame = 0;
        this.check(true);
      });
  }

  private check(force: boolean) {
    const { view } = this;
    if (!view.dom.isConnected) return;
    const scroll = view.dom.closest<HTMLElement>('.write-scroll');
    if (scroll !== this.scroll) {
      this.scroll?.removeEventListener('scroll', this.onScroll);
      scroll?.addEventListener('scroll', this.onScroll, { passive: true });
      this.scroll = scroll;
    }
    if (this.stale) {
      this.groups = sizedGroups(view);
      this.stale = false;
      force = true;
    }
    const box = scroll?.getBoundingClientRect();
    const h = box?.height ?? 0;
    if (!force) {
      const [a, b] = span(this.groups, box!.top - NEAR * h, box!.bottom + NEAR * h);
      if (a >= this.shown[0] && b <= this.shown[1]) return;
    }
    this.shown = box
      ? span(this.groups, box.top - SHOWN * h, box.bottom + SHOWN * h)
      : [0, this.groups.length - 1];
    const last = this.groups.length - 1;
    const far = this.groups.filter(
      (_, i) => i > 0 && i < last && (i < this.shown[0] || i > this.shown[1]),
    );
    const current = farKey.getState(view.state)?.find() ?? [];
    if (far.length === current.length && far.every((g, i) => g.pos === current[i]!.from)) return;
    if (!selectionRead(view)) {
      // The editor reads it in a task of its own, before this one.
      clearTimeout(this.later);
      this.later = setTimeout(() => this.check(true));
      return;
    }
    const set = DecorationSet.create(
      view.state.doc,
      far.map((g) => Decoration.node(g.pos, g.pos + g.node.nodeSize, { class: FAR_GROUP })),
    );
    view.dispatch(view.state.tr.setMeta(farKey, set).setMeta('addToHistory', false));
  }

  destroy() {
    if (this.frame) cancelAnimationFrame(this.frame);
    clearTimeout(this.later);
    this.scroll?.removeEventListener('scroll', this.onScroll);
  }
}

/** The leaf group holding `$pos`: its start and end; `$pos` itself outside groups. */
function groupAround($pos: ResolvedPos): [number, number] {
  let d = 0;
  while (d < $pos.depth && $pos.node(d + 1).type.name === GROUP) d++;
  return d === 0 ? [$pos.pos, $pos.pos] : [$pos.before(d), $pos.after(d)];
}

/**
 * The far groups less the selection's, those between them and those beside
 * them: moving the caret by line or by word into the next group finds it
 * drawn.
 */
function farOf(state: EditorState): DecorationSet {
  const set = farKey.getState(state) ?? DecorationSet.empty;
  const { $from, $to } = state.selection;
  return set.remove(set.find(groupAround($from)[0] - BESIDE, groupAround($to)[1] + BESIDE));
}

/** `shownOf` tells a state's published layout apart, and changes again once it is all shown. */
export function farGroupsPlugin(shownOf: (state: EditorState) => unknown): Plugin<DecorationSet> {
  return new Plugin<DecorationSet>({
    key: farKey,
    state: publishedDecorations(farKey),
    props: { decorations: farOf },
    view(view) {
      const far = new FarGroups(view);
      far.laidOut();
      return {
        update(v, prev) {
          if (shownOf(v.state) !== shownOf(prev)) far.laidOut();
          else if (v.state.doc !== prev.doc) far.moved();
        },
        destroy: () => far.destroy(),
      };
    },
  });
}
