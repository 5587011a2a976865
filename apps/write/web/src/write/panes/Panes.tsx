// The Navigation pane (the headings, left) and the Selection pane (pictures
// and drawings, right).
import { useEffect, useState } from 'react';
import type { Editor } from '@tiptap/core';
import { TextSelection } from '@tiptap/pm/state';
import { useTranslate } from '../../app/i18n/react';
import type { WriteFeatures } from '../features/features';
import { headingsOf, objectsOf, setObjectProps, topmostFirst, type DocObject } from './outline';
import { arrange } from '../pictures/arrange';
import { selectObjects, selectedObjects, withObject } from '../editor/objectSelection';
import { centre } from '../editor/scrollInFrame';
import { PaneFrame, useDocumentValue } from '../../app/controls/PaneFrame';

/** How long the document must rest before the headings are listed again. */
const HEADINGS_DELAY_MS = 200;

export function NavigationPane({ editor, features }: { editor: Editor; features: WriteFeatures }) {
  const t = useTranslate();
  const headings = useDocumentValue(
    editor,
    (e) => headingsOf(e.state.doc, features.styleSheet),
    HEADINGS_DELAY_MS,
  );
  const go = (id: number) => {
    // Found again by id: positions may have moved since the list was built.
    const heading = headingsOf(editor.state.doc, features.styleSheet).find((h) => h.id === id);
    if (!heading) return;
    const { view } = editor;
    view.dispatch(
      view.state.tr
        .setSelection(TextSelection.create(view.state.doc, heading.pos + 1))
        .setMeta('addToHistory', false),
    );
    view.focus();
    centre(editor, heading.pos);
  };
  return (
    <PaneFrame
      title={t('write.navigation')}
      side="left"
      width="16rem"
      testId="navigation-pane"
      onClose={() => features.ui.set({ navigation: false })}
    >
      <div className="fny-pane-subtitle" id="fny-nav-headings">
        {t('write.navigation.headings')}
      </div>
      {headings.length === 0 ? (
        <p className="fny-pane-empty">{t('write.navigation.empty')}</p>
      ) : (
        <ul className="fny-pane-list" aria-labelledby="fny-nav-headings">
          {headings.map((h) => (
            <li key={h.id}>
              <button
                type="button"
                className={'fny-nav-heading' + (h.level === 1 ? ' fny-nav-top' : '')}
                style={{ paddingLeft: (h.level - 1) * 12 + 4 }}
                onClick={() => go(h.id)}
              >
                {h.text}
              </button>
            </li>
          ))}
        </ul>
      )}
    </PaneFrame>
  );
}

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
