// The Picture Format tab shown while a picture is selected. Every control
// acts on the picture selected at click time.
import type { Editor } from '@tiptap/core';
import { RibbonButton, SplitButton } from '../../app/controls/buttons';
import type { Translate } from '../../app/i18n/translator';
import type { RibbonTab } from '../frame/ribbonLayout';
import type { UiStore } from '../features/uiState';
import type { SyncController } from '../sync/controller';
import { CellSizeBox } from '../table/tableRibbonControls';
import { wrapOf } from './anchor';
import { objectGroups } from './arrangeControls';
import {
  cropSelected,
  fillOrFit,
  resetPicture,
  resetPictureSize,
  selectedPicture,
  setPictureSide,
  setPictureWrap,
} from './operations';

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
    <CellSizeBox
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
      ...objectGroups(
        t,
        editor,
        { testId: 'picture', wrap, setWrap: (kind) => act(() => setPictureWrap(view, kind))() },
        () => ui.openDialog('altText'),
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
            menu={[
              { id: 'crop', label: t('write.crop'), onSelect: () => cropSelected(view, true) },
              {
                id: 'fill',
                label: t('write.cropFill'),
                onSelect: act(() => fillOrFit(view, 'fill')),
              },
              {
                id: 'fit',
                label: t('write.cropFit'),
                onSelect: act(() => fillOrFit(view, 'fit')),
              },
            ]}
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
        ],
      },
    ],
  };
}
