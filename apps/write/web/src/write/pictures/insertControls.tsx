// The Insert tab's picture and text box controls.
import { useRef } from 'react';
import type { Editor } from '@tiptap/core';
import { DropdownButton, RibbonButton } from '../../app/controls/buttons';
import type { Translate } from '../../app/i18n/translator';
import { insertPictureFile } from '../features/pictureFiles';
import type { SyncController } from '../sync/controller';
import { startDrawTool } from './drawTool';
import { insertDrawing, insertTextBox } from './insert';
import { ShapesDropdown } from './shapeGallery';

/** Opens a file chooser; the chosen picture goes in at the cursor. */
export function PictureButton({
  t,
  editor,
  controller,
}: {
  t: Translate;
  editor: Editor;
  controller: SyncController;
}) {
  const input = useRef<HTMLInputElement>(null);
  return (
    <>
      <RibbonButton
        size="large"
        icon="image"
        label={t('write.picture')}
        tooltip={t('write.pictureTip')}
        testId="insert-picture"
        onClick={() => input.current?.click()}
      />
      <input
        ref={input}
        type="file"
        hidden
        accept="image/png,image/jpeg,image/gif"
        data-testid="insert-picture-file"
        onChange={(e) => {
          const file = e.target.files?.[0];
          // Emptied so that choosing the same file again is a change too.
          e.target.value = '';
          if (!file) return;
          insertPictureFile(editor.view, controller, file, file.name)
            .then(() => editor.view.focus())
            .catch((error: unknown) => controller.pushError(error));
        }}
      />
    </>
  );
}

export function TextBoxMenu({
  t,
  editor,
  controller,
}: {
  t: Translate;
  editor: Editor;
  controller: SyncController;
}) {
  const insert = (wrapped: boolean) => () =>
    void insertTextBox(editor, controller, wrapped).catch((error: unknown) =>
      controller.pushError(error),
    );
  return (
    <DropdownButton
      size="large"
      icon="textBox"
      label={t('write.textBox')}
      testId="insert-text-box"
      menu={[
        { id: 'simple', label: t('write.textBox.simple'), onSelect: insert(false) },
        { id: 'wrapped', label: t('write.textBox.drawBox'), onSelect: insert(true) },
        {
          id: 'draw',
          label: t('write.textBox.draw'),
          onSelect: () => startDrawTool(editor, controller, 'textBox'),
        },
      ]}
    />
  );
}

/** Inserts a preset (or a text box or canvas) at the cursor; failures go to the error toasts. */
export function insertPreset(editor: Editor, controller: SyncController, preset: string): void {
  void insertDrawing(editor, controller, preset, preset === 'textBox' ? { text: '' } : {})
    .then(() => editor.view.focus())
    .catch((error: unknown) => controller.pushError(error));
}

export function ShapesMenu({
  t,
  editor,
  controller,
}: {
  t: Translate;
  editor: Editor;
  controller: SyncController;
}) {
  return (
    <ShapesDropdown
      t={t}
      size="large"
      icon="shapes"
      label={t('write.shapes')}
      tooltip={t('write.shapes.drawTip')}
      testId="insert-shapes"
      onPick={(preset) => startDrawTool(editor, controller, preset)}
      footer={(close) => (
        <button
          type="button"
          className="fny-menu-item"
          data-testid="insert-canvas"
          onClick={() => {
            close();
            insertPreset(editor, controller, 'canvas');
          }}
        >
          {t('write.canvas.new')}
        </button>
      )}
    />
  );
}
