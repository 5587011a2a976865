// The Selection pane at the right of the page: every picture and drawing,
// topmost first, to select, show or hide, rename and bring forward or back.
import { useEffect, useState } from 'react';
import type { Editor } from '@tiptap/core';
import { PaneFrame } from '../../app/controls/PaneFrame';
import { useTranslate } from '../../app/i18n/react';
import { selectObjects, selectedObjects, withObject } from '../editor/objectSelection';
import { centre } from '../editor/scrollInFrame';
import type { WriteFeatures } from '../features/features';
import { arrange } from './arrange';
import { objectsOf, setObjectProps, topmostFirst, type DocObject } from './objectList';

function ObjectRow({
  object,
  selected,
  onSelect,
  onToggle,
  onRename,
}: {
  object: DocObject;
  selected: boolean;
  /** `add` when the row was chosen with Ctrl, Cmd or Shift; `keyboard` when not with the pointer. */
  onSelect: (add: boolean, keyboard: boolean) => void;
  onToggle: () => void;
  onRename: (name: string) => void;
}) {
  const t = useTranslate();
  const [editing, setEditing] = useState<string | null>(null);
  const finish = () => {
    if (editing !== null && editing.trim() !== object.name) onRename(editing);
    setEditing(null);
  };
  return (
    <li className={'fny-object-row' + (selected ? ' fny-object-selected' : '')}>
      {editing === null ? (
        <button
          type="button"
          className={'fny-object-name' + (object.hidden ? ' fny-object-hidden' : '')}
          aria-pressed={selected}
          // A click made with the keyboard has no pointer detail.
          onClick={(e) => onSelect(e.ctrlKey || e.metaKey || e.shiftKey, e.detail === 0)}
          onDoubleClick={() => setEditing(object.name)}
        >
          {object.name}
        </button>
      ) : (
        <input
          className="fny-input fny-object-input"
          aria-label={t('write.pane.rename')}
          value={editing}
          autoFocus
          onChange={(e) => setEditing(e.target.value)}
          onBlur={finish}
          onKeyDown={(e) => {
            if (e.key === 'Enter') finish();
            else if (e.key === 'Escape') {
              e.stopPropagation();
              setEditing(null);
            }
          }}
        />
      )}
      <button
        type="button"
        className="fny-object-eye"
        aria-label={t(object.hidden ? 'write.pane.show' : 'write.pane.hide', { name: object.name })}
        onClick={onToggle}
      >
        {object.hidden ? '—' : '👁'}
      </button>
    </li>
  );
}

function paneObjects(editor: Editor) {
  const { doc } = editor.state;
  return {
    objects: topmostFirst(objectsOf(doc)),
    selected: selectedObjects(editor.state),
  };
}

export function SelectionPane({ editor, features }: { editor: Editor; features: WriteFeatures }) {
  const t = useTranslate();
  const [state, setState] = useState(() => paneObjects(editor));
  useEffect(() => {
    const update = () => setState(paneObjects(editor));
    update();
    editor.on('transaction', update);
    return () => void editor.off('transaction', update);
  }, [editor]);
  const { view } = editor;
  const change = (objects: DocObject[], props: { name?: string; hidden?: boolean }) => {
    const tr = view.state.tr;
    for (const o of objects) setObjectProps(tr, o.pos, props);
    if (tr.docChanged) view.dispatch(tr);
  };
  const select = (o: DocObject, add: boolean, keyboard: boolean) => {
    const current = selectedObjects(view.state);
    if (!selectObjects(view, add ? withObject(current, o.pos) : [o.pos])) return;
    // From the keyboard the list keeps the focus, so that more rows can be added.
    if (!keyboard) view.focus();
    centre(editor, o.pos);
  };
  const stack = (forward: boolean) => arrange(view, forward ? 'forward' : 'backward');
  const some = state.selected.length > 0;
  return (
    <PaneFrame
      title={t('write.selectionPane')}
      side="right"
      width="15rem"
      testId="selection-pane"
      onClose={() => features.ui.set({ selectionPane: false })}
    >
      <div className="fny-pane-tools">
        <button
          type="button"
          className="fny-button"
          onClick={() => change(state.objects, { hidden: false })}
        >
          {t('write.pane.showAll')}
        </button>
        <button
          type="button"
          className="fny-button"
          onClick={() => change(state.objects, { hidden: true })}
        >
          {t('write.pane.hideAll')}
        </button>
        <button
          type="button"
          className="fny-button"
          aria-label={t('write.order.bringForward')}
          title={t('write.order.bringForward')}
          disabled={!some}
          onClick={() => stack(true)}
        >
          ▲
        </button>
        <button
          type="button"
          className="fny-button"
          aria-label={t('write.order.sendBackward')}
          title={t('write.order.sendBackward')}
          disabled={!some}
          onClick={() => stack(false)}
        >
          ▼
        </button>
      </div>
      <div className="fny-pane-subtitle" id="fny-pane-objects">
        {t('write.pane.objects')}
      </div>
      {state.objects.length === 0 ? (
        <p className="fny-pane-empty">{t('write.pane.empty')}</p>
      ) : (
        <ul className="fny-pane-list" aria-labelledby="fny-pane-objects">
          {state.objects.map((o) => (
            <ObjectRow
              key={o.pos}
              object={o}
              selected={state.selected.includes(o.pos)}
              onSelect={(add, keyboard) => select(o, add, keyboard)}
              onToggle={() => change([o], { hidden: !o.hidden })}
              onRename={(name) => change([o], { name })}
            />
          ))}
        </ul>
      )}
    </PaneFrame>
  );
}
