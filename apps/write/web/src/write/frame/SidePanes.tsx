// The task panes the features contribute, on one side of the page.
import type { Editor } from '@tiptap/core';
import type { WriteFeatures } from '../features/features';
import { panesAt, type PaneSide } from '../features/panes';

export function SidePanes({
  side,
  editor,
  features,
}: {
  side: PaneSide;
  editor: Editor | null;
  features: WriteFeatures;
}) {
  if (!editor) return null;
  return panesAt(side).map((Pane, i) => <Pane key={i} editor={editor} features={features} />);
}
