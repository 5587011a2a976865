// The Picture Format tab shown while a picture is selected. Every control
// acts on the picture selected at click time.
import type { Editor } from '@tiptap/core';
import {
  ButtonStack,
  RibbonButton,
  SplitButton,
  ToggleIconButton,
} from '../../app/controls/buttons';
import type { Translate } from '../../app/i18n/translator';
import { alignmentOf, setAlignment } from '../editor/operations';
import type { RibbonTab } from '../features/ribbonLayout';
import type { UiStore } from '../features/uiState';
import type { SyncController } from '../sync/controller';
import { SizeBox } from '../../app/controls/sizeBox';
import { wrapOf } from './anchor';
import { objectGroups } from './arrangeControls';
import {
  cropSelected,
  deletePicture,
  resetPicture,
  resetPictureSize,
  selectedPicture,
  setPictureSide,
  setPictureWrap,
} from './operations';
import { adjustControls, CropOptions, styleControls } from './pictureFormatControls';

export const PICTURE_TOOLS_COLOR = '#7c3aed';
/** The size boxes speak twips; pictures are sized in EMU. */
const EMU_PER_TWIP = 635;

/** What a tool tab of a selected object is built from. */
export interface ToolTabProps {
  t: Translate;
  editor: Editor;
  controller: SyncController;
  ui: UiStore;
}

const PICTURE_ALIGN = [
  ['left', 'write.picAlignLeft', 'alignLeft', 'Mod+L'],
  ['center', 'write.picAlignCenter', 'alignCenter', 'Mod+E'],
  ['right', 'write.picAlignRight', 'alignRight', 'Mod+R'],
] as const;

/** The Arrange group with toggles aligning the paragraph that holds the picture. */
function withAlignToggles(
  t: Translate,
  editor: Editor,
  groups: RibbonTab['groups'],
): RibbonTab['groups'] {
  const align = alignmentOf(editor.state);
  const toggles = PICTURE_ALIGN.map(([value, key, icon, shortcut]) => (
    <ToggleIconButton
      key={`align-${value}`}
      label={t(key)}
      icon={icon}
      shortcut={shortcut}
      pressed={align === value}
      onClick={() => {
        setAlignment(editor.view, value);
        editor.view.focus();
      }}
    />
  ));
  const stack = <ButtonStack key="picture-align">{toggles}</ButtonStack>;
  const arrange = t('write.arrange');
  return groups.map((g) =>
    g.label === arrange && Array.isArray(g.items) ? { ...g, items: [...g.items, stack] } : g,
  );
}

export function pictureFormatTab({ t, editor, controller, ui }: ToolTabProps): RibbonTab | null {
  const picture = selectedPicture(editor.state);
  if (!picture) return null;
  const { view } = editor;
  const act = (op: () => unknown) => () => {
    op();
    view.focus();
  };
  const wrap = wrapOf(picture.node.attrs.anchor);
  const side = (name: 'width' | 'height') => (
    <SizeBox
      key={name}
      label={t(name === 'width' ? 'write.widthCm' : 'write.heightCm')}
      testId={`picture-${name}`}
      twips={Number(picture.node.attrs[name]) / EMU_PER_TWIP}
      onCommit={(twips) => {
        if (twips !== null) setPictureSide(view, name, Math.round(twips * EMU_PER_TWIP));
      }}
    />
  );
  return {
    id: 'picture',
    label: t('write.pictureFormat'),
    contextual: { group: t('ribbon.ctx.pictureTools'), color: PICTURE_TOOLS_COLOR },
    groups: [
      {
        label: t('write.adjust'),
        items: [
          ...adjustControls(t, view, picture.node.attrs.format),
          <RibbonButton
            key="reset"
            size="large"
            icon="image"
            label={t('write.resetPicture')}
            testId="picture-reset"
            onClick={act(() => resetPicture(view))}
          />,
        ],
      },
      { label: t('write.pictureStyles'), items: styleControls(t, view, picture.node.attrs.format) },
      ...withAlignToggles(
        t,
        editor,
        objectGroups(
          t,
          editor,
          {
            testId: 'picture',
            wrap,
            setWrap: (kind) => act(() => setPictureWrap(view, kind))(),
            openLayout: () => ui.openDialog('layout'),
          },
          () => ui.openDialog('altText'),
          ui,
        ),
      ),
      {
        label: t('write.size'),
        items: [
          <SplitButton
            key="crop"
            size="large"
            icon="image"
            label={t('write.crop')}
            tooltip={t('write.cropTip')}
            testId="picture-crop"
            onClick={() => cropSelected(view, true)}
            menuLabel={t('write.cropOptions')}
            menu={(close) => <CropOptions t={t} view={view} close={close} />}
          />,
          side('height'),
          side('width'),
          <RibbonButton
            key="resetSize"
            size="large"
            icon="image"
            label={t('write.resetSize')}
            testId="picture-reset-size"
            onClick={() => void resetPictureSize(view, controller).then(() => view.focus())}
          />,
          <RibbonButton
            key="delete"
            size="large"
            icon="cut"
            label={t('write.deletePicture')}
            testId="picture-delete"
            onClick={act(() => deletePicture(view))}
          />,
        ],
      },
    ],
  };
}
