// The arrangement controls shared by the picture and shape tabs: Position,
// Bring Forward, Send Backward and Align. They act on the object selected at
// click time.
import { useState } from 'react';
import type { Editor } from '@tiptap/core';
import { DropdownButton, RibbonButton, type MenuEntry } from '../../app/controls/buttons';
import type { Translate } from '../../app/i18n/translator';
import type { RibbonTab } from '../frame/ribbonLayout';
import {
  POSITION_PRESETS,
  positionOf,
  WRAP_KINDS,
  withPosition,
  withWrap,
  type WrapKind,
} from './anchor';
import {
  alignedAnchor,
  arrange,
  canArrange,
  selectedAnchor,
  setObjectAnchor,
  type AlignHow,
  type AlignTo,
  type ArrangeHow,
} from './arrange';

const ALIGN_KEYS: [AlignHow, string][] = [
  ['left', 'write.alignObj.left'],
  ['center', 'write.alignObj.center'],
  ['right', 'write.alignObj.right'],
  ['top', 'write.alignObj.vtop'],
  ['middle', 'write.alignObj.vcenter'],
  ['bottom', 'write.alignObj.vbottom'],
];
const ORDER_KEYS: Record<ArrangeHow | 'inFront' | 'behind', string> = {
  front: 'write.order.bringToFront',
  back: 'write.order.sendToBack',
  forward: 'write.order.bringForward',
  backward: 'write.order.sendBackward',
  inFront: 'write.order.inFrontOfText',
  behind: 'write.order.behindText',
};
/** The reference of Align, kept until the page is reloaded. */
let alignTo: AlignTo = 'margin';

function setObjectWrap(editor: Editor, wrap: WrapKind): boolean {
  const anchor = selectedAnchor(editor.state);
  return anchor !== undefined && setObjectAnchor(editor.view, withWrap(anchor, wrap));
}

function AlignMenu({ t, editor }: { t: Translate; editor: Editor }) {
  const [to, setTo] = useState(alignTo);
  const choose = (next: AlignTo) => {
    alignTo = next;
    setTo(next);
  };
  const menu: MenuEntry[] = [
    ...ALIGN_KEYS.map(([how, key]) => ({
      id: `align-${how}`,
      label: t(key),
      onSelect: () => {
        const anchor = selectedAnchor(editor.state);
        if (anchor !== undefined) setObjectAnchor(editor.view, alignedAnchor(anchor, how, to));
        editor.view.focus();
      },
    })),
    { separator: true },
    {
      id: 'to-page',
      label: t('write.alignTo.page'),
      checked: to === 'page',
      onSelect: () => choose('page'),
    },
    {
      id: 'to-margin',
      label: t('write.alignTo.margin'),
      checked: to === 'margin',
      onSelect: () => choose('margin'),
    },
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

export function arrangeEntries(t: Translate, editor: Editor) {
  const anchor = selectedAnchor(editor.state);
  const floating = canArrange(editor.state);
  const run = (op: () => unknown) => () => {
    op();
    editor.view.focus();
  };
  const stack = (how: ArrangeHow) => ({
    id: how,
    label: t(ORDER_KEYS[how]),
    disabled: !floating,
    onSelect: run(() => arrange(editor.view, how)),
  });
  const wrap = (kind: 'inFront' | 'behind') => ({
    id: kind,
    label: t(ORDER_KEYS[kind]),
    onSelect: run(() => setObjectWrap(editor, kind)),
  });
  const position = positionOf(anchor);
  return [
    <DropdownButton
      key="position"
      size="large"
      icon="image"
      label={t('write.position')}
      testId="arrange-position"
      menu={[
        {
          id: 'inline',
          label: t('write.wrap.inline'),
          checked: anchor === null,
          onSelect: run(() => setObjectAnchor(editor.view, null)),
        },
        { separator: true, label: t('write.withTextWrapping') },
        ...POSITION_PRESETS.map((preset) => ({
          id: preset,
          label: t(`write.pos.${preset}`),
          checked: preset === position,
          onSelect: run(() =>
            setObjectAnchor(
              editor.view,
              withPosition(selectedAnchor(editor.state) ?? null, preset),
            ),
          ),
        })),
      ]}
    />,
    <DropdownButton
      key="forward"
      icon="bringForward"
      showLabel
      label={t('write.order.bringForward')}
      testId="arrange-forward"
      menu={[stack('forward'), stack('front'), wrap('inFront')]}
    />,
    <DropdownButton
      key="backward"
      icon="sendBackward"
      showLabel
      label={t('write.order.sendBackward')}
      testId="arrange-backward"
      menu={[stack('backward'), stack('back'), wrap('behind')]}
    />,
    <AlignMenu key="align" t={t} editor={editor} />,
  ];
}

/** The Accessibility and Arrange groups the picture and shape tools share. */
export function objectGroups(
  t: Translate,
  editor: Editor,
  object: {
    testId: 'picture' | 'shape';
    wrap: WrapKind | undefined;
    setWrap: (kind: WrapKind) => void;
  },
  openAltText: () => void,
): RibbonTab['groups'] {
  return [
    {
      label: t('write.accessibility'),
      items: [
        <RibbonButton
          key="alt"
          size="large"
          icon="comment"
          label={t('write.altText')}
          tooltip={t('write.altTextDots')}
          testId={`${object.testId}-alt`}
          onClick={openAltText}
        />,
      ],
    },
    {
      label: t('write.arrange'),
      items: [
        <DropdownButton
          key="wrap"
          size="large"
          icon="textBox"
          label={t('write.wrapText')}
          testId={`${object.testId}-wrap`}
          menu={WRAP_KINDS.map((kind) => ({
            id: `wrap-${kind}`,
            label: t(`write.wrap.${kind}`),
            checked: kind === object.wrap,
            onSelect: () => object.setWrap(kind),
          }))}
        />,
        ...arrangeEntries(t, editor),
      ],
    },
  ];
}
