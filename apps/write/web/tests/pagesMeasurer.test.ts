// What the measurer tells the next pass about elements that left the
// editor: the parents they left, so that only those groups' blocks are
// looked up again; spacers coming and going tell it nothing.
import { describe, expect, it } from 'vitest';
import { PageMeasurer } from '../src/write/pages/measure';

function editor() {
  const root = document.createElement('div');
  root.innerHTML =
    '<div class="fny-group"><p>a</p><p>b</p></div>' +
    '<div class="fny-group"><div class="page-spacer"></div><p>c</p></div>';
  document.body.appendChild(root);
  const measurer = new PageMeasurer(root, () => {});
  const [first, second] = [...root.children] as HTMLElement[];
  return { root, measurer, first: first!, second: second! };
}

/** Lets the observer see the changes made so far. */
const observed = () => new Promise((r) => setTimeout(r));

describe('elements that left the editor', () => {
  it('are anywhere until the first pass, then the parents they left', async () => {
    const { root, measurer, first, second } = editor();
    expect(measurer.takeReplaced()).toBe('anywhere');
    expect(measurer.takeReplaced()).toBeNull();
    second.querySelector('.page-spacer')!.remove();
    await observed();
    expect(measurer.takeReplaced()).toBeNull();
    first.firstElementChild!.remove();
    await observed();
    expect(measurer.maybeReplaced).toBe(true);
    expect([...(measurer.takeReplaced() as Set<Element>)]).toEqual([first]);
    second.remove();
    first.lastElementChild!.remove();
    await observed();
    expect(new Set(measurer.takeReplaced() as Set<Element>)).toEqual(new Set([root, first]));
    expect(measurer.maybeReplaced).toBe(false);
    measurer.destroy();
    root.remove();
  });
});
