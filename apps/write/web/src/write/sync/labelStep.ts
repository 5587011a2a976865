// The list labels of many text blocks written in one step: those that gain
// or lose a label (a label whose text alone changes is held beside the
// document). A label is only an attribute, so no position moves: the step
// maps nothing, and what is mapped through it costs what one step costs, not
// one step per paragraph.
import { Fragment, type Node as PMNode } from '@tiptap/pm/model';
import { Step, StepMap, StepResult, type Mappable } from '@tiptap/pm/transform';
import { carryModel } from '../convert/toModel';
import { carryRelabelled } from '../editor/relabelCopies';

/** A text block's position and the label it gets (null for none). */
export type Relabel = readonly [pos: number, label: string | null];

/** A node's relabelled content; `alike` when no text block in it gained or lost its label. */
interface Relabelled {
  content: Fragment;
  alike: boolean;
}

/**
 * The content of `node` (starting at `start`) with the labels of
 * `labels[from..to)`, which lie inside it in document order. Only the nodes
 * on the way to a relabelled block are copied; the depth is the document's,
 * which the model bounds.
 */
function relabelled(
  node: PMNode,
  start: number,
  labels: readonly Relabel[],
  from: number,
  to: number,
): Relabelled | null {
  const children: PMNode[] = [];
  let at = from;
  let failed = false;
  let alike = true;
  node.forEach((child, offset) => {
    if (failed) return;
    const pos = start + offset;
    const end = pos + child.nodeSize;
    let next = at;
    while (next < to && labels[next]![0] < end) next++;
    if (next === at) {
      children.push(child);
      return;
    }
    if (child.isTextblock) {
      if (next !== at + 1 || labels[at]![0] !== pos) {
        failed = true;
        return;
      }
      const label = labels[at]![1];
      const copy = child.type.create(
        { ...child.attrs, listLabel: label },
        child.content,
        child.marks,
      );
      const same = (child.attrs.listLabel == null) === (label == null);
      alike &&= same;
      carryModel(child, copy);
      carryRelabelled(child, copy, same);
      children.push(copy);
    } else {
      const inner = relabelled(child, pos + 1, labels, at, next);
      if (!inner) {
        failed = true;
        return;
      }
      const copy = child.copy(inner.content);
      alike &&= inner.alike;
      carryModel(child, copy);
      carryRelabelled(child, copy, inner.alike);
      children.push(copy);
    }
    at = next;
  });
  return failed || at !== to ? null : { content: Fragment.from(children), alike };
}

export class LabelStep extends Step {
  /** Text block positions in document order, each with its new label. */
  readonly labels: readonly Relabel[];

  constructor(labels: readonly Relabel[]) {
    super();
    this.labels = labels;
  }

  apply(doc: PMNode): StepResult {
    const inner = relabelled(doc, 0, this.labels, 0, this.labels.length);
    if (!inner) return StepResult.fail('a list label is set on something that is not a text block');
    const copy = doc.copy(inner.content);
    carryRelabelled(doc, copy, inner.alike);
    return StepResult.ok(copy);
  }

  getMap(): StepMap {
    return StepMap.empty;
  }

  invert(doc: PMNode): Step {
    return new LabelStep(
      this.labels.map(([pos]) => [
        pos,
        (doc.nodeAt(pos)?.attrs.listLabel as string | null) ?? null,
      ]),
    );
  }

  map(mapping: Mappable): Step | null {
    const labels: Relabel[] = [];
    for (const [pos, label] of this.labels) {
      const mapped = mapping.mapResult(pos, 1);
      if (!mapped.deletedAfter) labels.push([mapped.pos, label]);
    }
    return labels.length ? new LabelStep(labels) : null;
  }

  toJSON() {
    return { stepType: 'fennoryLabels', labels: this.labels };
  }
}
