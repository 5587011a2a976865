// The Align and Group menus of the Arrange groups. With one object Align
// places its anchor against the page or the margin; with several it moves
// them all against the chosen reference. Both follow the selection, which
// Shift+click changes without a change of the node selection.
import { useState } from 'react';
import type { Editor } from '@tiptap/core';
import { DropdownButton, type MenuEntry } from '../../app/controls/buttons';
import { useEditorSelector } from '../../app/controls/useEditorSelector';
import type { Translate } from '../../app/i18n/translator';
import { selectedObjects } from '../editor/objectSelection';
import { alignedAnchor, selectedAnchor, setObjectAnchor, type AlignHow } from './arrange';
import {
  alignObjects,
  canGroup,
  canRegroup,
  canUngroup,
  distributeObjects,
  groupObjects,
  regroup,
  ungroupObject,
  type ObjectsReference,
} from './objectActions';
import type { Axis } from './objects';

const ALIGN_KEYS: [AlignHow, string][] = [
  ['left', 'write.alignObj.left'],
  ['center', 'write.alignObj.center'],
  ['right', 'write.alignObj.right'],
  ['top', 'write.alignObj.vtop'],
  ['middle', 'write.alignObj.vcenter'],
  ['bottom', 'write.alignObj.vbottom'],
];
const REFERENCE_KEYS: [ObjectsReference, string][] = [
  ['page', 'write.alignTo.page'],
  ['margin', 'write.alignTo.margin'],
  ['selected', 'write.alignTo.selected'],
];

/** The reference of Align, kept until the page is reloaded. */
let alignTo: ObjectsReference = 'margin';

/** The reference in effect: several objects go by each other unless the page is chosen. */
export function effectiveReference(to: ObjectsReference, count: number): ObjectsReference {
  if (count >= 2) return to === 'page' ? 'page' : 'selected';
  return to === 'selected' ? 'margin' : to;
}

/** A menu action that runs `op`, then gives the keyboard back to the document. */
export const focusAfter = (editor: Editor, op: () => unknown) => () => {
  op();
  editor.view.focus();
};

export function AlignMenu({ t, editor }: { t: Translate; editor: Editor }) {
  const [to, setTo] = useState(alignTo);
  const count = useEditorSelector(editor, (e) => selectedObjects(e.state).length) ?? 0;
  const done = () => editor.view.focus();
  const align = (edge: AlignHow) => {
    const selected = selectedObjects(editor.state).length;
    const reference = effectiveReference(to, selected);
    const anchor = selectedAnchor(editor.state);
    if (selected >= 2) alignObjects(editor.view, edge, reference);
    else if (anchor !== undefined && reference !== 'selected')
      setObjectAnchor(editor.view, alignedAnchor(anchor, edge, reference));
    done();
  };
  const distribute = (axis: Axis) => {
    const selected = selectedObjects(editor.state).length;
    distributeObjects(editor.view, axis, effectiveReference(to, selected));
    done();
  };
  const menu: MenuEntry[] = [
    ...ALIGN_KEYS.map(([edge, key]) => ({
      id: `align-${edge}`,
      label: t(key),
      onSelect: () => align(edge),
    })),
    ...(['h', 'v'] as const).map((axis) => ({
      id: `distribute-${axis}`,
      label: t(`write.distribute.${axis}`),
      disabled: count === 0,
      onSelect: () => distribute(axis),
    })),
    { separator: true },
    ...REFERENCE_KEYS.map(([reference, key]) => ({
      id: `to-${reference}`,
      label: t(key),
      checked: to === reference,
      disabled: reference === 'selected' && count < 2,
      onSelect: () => {
        alignTo = reference;
        setTo(reference);
      },
    })),
  ];
  return (
    <DropdownButton
      size="large"
      icon="alignLeft"
      label={t('write.alignObjects')}
      testId="arrange-align"
      menu={menu}
    />
  );
}

export function GroupMenu({ t, editor }: { t: Translate; editor: Editor }) {
  const can = useEditorSelector(editor, (e) => ({
    group: canGroup(e.state),
    ungroup: canUngroup(e.state),
    regroup: canRegroup(e.view),
  }));
  const run = (op: (view: Editor['view']) => boolean) => focusAfter(editor, () => op(editor.view));
  return (
    <DropdownButton
      size="large"
      icon="shapes"
      label={t('write.group')}
      testId="arrange-group"
      menu={[
        {
          id: 'group',
          label: t('write.group.group'),
          disabled: !can?.group,
          onSelect: run(groupObjects),
        },
        {
          id: 'ungroup',
          label: t('write.group.ungroup'),
          disabled: !can?.ungroup,
          onSelect: run(ungroupObject),
        },
        {
          id: 'regroup',
          label: t('write.group.regroup'),
          disabled: !can?.regroup,
          onSelect: run(regroup),
        },
      ]}
    />
  );
}
