// The arrangement controls shared by the picture and shape tabs and the Layout
// tab: Position, Bring Forward, Send Backward, Selection Pane, Group and
// Align. They act on the object selected at click time.
import { useSyncExternalStore, type ReactNode } from 'react';
import type { Editor } from '@tiptap/core';
import { ButtonStack, DropdownButton, RibbonButton } from '../../app/controls/buttons';
import type { Translate } from '../../app/i18n/translator';
import type { UiStore } from '../features/uiState';
import type { RibbonTab } from '../features/ribbonLayout';
import {
  POSITION_PRESETS,
  positionOf,
  WRAP_KINDS,
  withPosition,
  withWrap,
  type WrapKind,
} from './anchor';
import { arrange, canArrange, selectedAnchor, setObjectAnchor, type ArrangeHow } from './arrange';
import { AlignMenu, focusAfter, GroupMenu } from './objectControls';

const ORDER_KEYS: Record<ArrangeHow | 'inFront' | 'behind', string> = {
  front: 'write.order.bringToFront',
  back: 'write.order.sendToBack',
  forward: 'write.order.bringForward',
  backward: 'write.order.sendBackward',
  inFront: 'write.order.inFrontOfText',
  behind: 'write.order.behindText',
};
function setObjectWrap(editor: Editor, wrap: WrapKind): boolean {
  const anchor = selectedAnchor(editor.state);
  return anchor !== undefined && setObjectAnchor(editor.view, withWrap(anchor, wrap));
}

/** The Position menu ends with "More Layout Options…" where `openLayout` is given. */
function PositionMenu({
  t,
  editor,
  openLayout,
}: {
  t: Translate;
  editor: Editor;
  openLayout?: () => void;
}) {
  const anchor = selectedAnchor(editor.state);
  const run = (op: () => unknown) => focusAfter(editor, op);
  const position = positionOf(anchor);
  return (
    <DropdownButton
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
        ...(openLayout
          ? [
              { separator: true as const },
              { id: 'more-layout', label: t('write.layout.more'), onSelect: openLayout },
            ]
          : []),
      ]}
    />
  );
}

const ORDER_BUTTONS = [
  {
    icon: 'bringForward',
    label: 'write.order.bringForward',
    testId: 'arrange-forward',
    stack: ['forward', 'front'],
    wrap: 'inFront',
  },
  {
    icon: 'sendBackward',
    label: 'write.order.sendBackward',
    testId: 'arrange-backward',
    stack: ['backward', 'back'],
    wrap: 'behind',
  },
] as const;

/**
 * Bring Forward and Send Backward, both off while no object is selected, and
 * the Selection Pane toggle, stacked to keep the Arrange group narrow.
 */
function OrderStack({ t, editor, ui }: { t: Translate; editor: Editor; ui: UiStore }) {
  const anchor = selectedAnchor(editor.state);
  const floating = canArrange(editor.state);
  const run = (op: () => unknown) => focusAfter(editor, op);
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
  return (
    <ButtonStack>
      {ORDER_BUTTONS.map((b) => (
        <DropdownButton
          key={b.testId}
          icon={b.icon}
          showLabel
          label={t(b.label)}
          testId={b.testId}
          disabled={anchor === undefined}
          menu={[...b.stack.map(stack), wrap(b.wrap)]}
        />
      ))}
      <SelectionPaneButton t={t} ui={ui} />
    </ButtonStack>
  );
}

/** Alt+F10's toggle of the Selection pane, pressed while the pane is open. */
function SelectionPaneButton({ t, ui }: { t: Translate; ui: UiStore }) {
  const open = useSyncExternalStore(ui.subscribe, () => ui.getState().selectionPane);
  return (
    <RibbonButton
      icon="menu"
      showLabel
      label={t('write.selectionPane')}
      shortcut="Alt+F10"
      testId="arrange-selection-pane"
      pressed={open}
      onClick={() => ui.set({ selectionPane: !ui.getState().selectionPane })}
    />
  );
}

/** The Layout tab's Arrange controls, in its order. */
export function arrangeEntries(t: Translate, editor: Editor, ui: UiStore): ReactNode[] {
  return [
    <OrderStack key="order" t={t} editor={editor} ui={ui} />,
    <AlignMenu key="align" t={t} editor={editor} />,
    <GroupMenu key="group" t={t} editor={editor} />,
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
    openLayout?: () => void;
    /** Further Arrange controls of the object's kind. */
    extra?: ReactNode[];
  },
  openAltText: () => void,
  ui: UiStore,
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
        <PositionMenu key="position" t={t} editor={editor} openLayout={object.openLayout} />,
        <OrderStack key="order" t={t} editor={editor} ui={ui} />,
        <GroupMenu key="group" t={t} editor={editor} />,
        <AlignMenu key="align" t={t} editor={editor} />,
        ...(object.extra ?? []),
      ],
    },
  ];
}
