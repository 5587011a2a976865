// The Home tab's three list galleries: bullets, numbering and multilevel
// lists. A choice waits until no edit is in flight, so the list items it
// numbers are the ones the native side knows.
import type { Editor } from '@tiptap/core';
import { DropdownButton } from '../../app/controls/buttons';
import { useTranslate } from '../../app/i18n/react';
import type { Translate } from '../../app/i18n/translator';
import type { DialogId } from '../features/dialogIds';
import { GalleryGrid, type GalleryItem } from '../../app/controls/RibbonGallery';
import type { SyncController } from '../sync/controller';
import {
  BULLET_PRESETS,
  MULTI_PRESETS,
  NUMBER_PRESETS,
  listItems,
  presetCommand,
  type SinglePreset,
} from './listFormats';
import { sampleOf } from '../styles/listNumbers';
import './lists.css';

export async function applyPreset(
  editor: Editor,
  controller: SyncController,
  preset: string | null,
): Promise<void> {
  await controller.idle();
  const command = presetCommand(preset, listItems(editor.state));
  editor.commands.focus();
  if (command) await controller.run(command);
}

function PreviewLines({
  lines,
  stepped,
  t,
}: {
  lines: [string, number][];
  /** Multi-level previews indent each level further. */
  stepped: boolean;
  t: Translate;
}) {
  return (
    <span className="fny-list-preview" aria-hidden="true">
      {lines.map(([text, heading], i) => (
        <span
          key={i}
          className="fny-list-line"
          style={stepped ? { paddingLeft: i * 6 + 'px' } : undefined}
        >
          <span>{text}</span>
          {heading > 0 ? (
            <span className="fny-list-heading">{t('write.style.heading', { n: heading })}</span>
          ) : (
            <span className="fny-list-rule" />
          )}
        </span>
      ))}
    </span>
  );
}

const singleLines = (p: SinglePreset): [string, number][] =>
  [1, 2, 3].map((n) => [sampleOf(p.kind, p.text, n), 0]);

const noneItem = (t: Translate): GalleryItem => ({
  id: 'none',
  label: t('write.listNone'),
  preview: <span className="fny-list-none">{t('write.listNone')}</span>,
});

type GalleryKind = 'bullet' | 'numbering' | 'multilevel';

/**
 * One list gallery's button. The bullet and numbering ones are the arrows
 * beside their toggles; the multilevel one stands alone with its icon.
 */
export function ListGallery({
  kind,
  editor,
  controller,
  openDialog,
}: {
  kind: GalleryKind;
  editor: Editor;
  controller: SyncController;
  openDialog: (id: DialogId) => void;
}) {
  const t = useTranslate();
  const single = (p: SinglePreset, key: string, joined: boolean): GalleryItem => {
    const lines = singleLines(p);
    return {
      id: p.id,
      label: t(key, { sample: joined ? lines.map(([s]) => s).join(' ') : lines[0]![0] }),
      preview: <PreviewLines lines={lines} stepped={false} t={t} />,
    };
  };
  const { label, items, footer } = {
    bullet: () => ({
      label: t('write.bulletLibrary'),
      items: [noneItem(t), ...BULLET_PRESETS.map((p) => single(p, 'write.bulletChoice', false))],
      footer: [['bulletFormat', t('write.defineBullet')]] as [DialogId, string][],
    }),
    numbering: () => ({
      label: t('write.numberingLibrary'),
      items: [noneItem(t), ...NUMBER_PRESETS.map((p) => single(p, 'write.numberingChoice', true))],
      footer: [
        ['numberFormat', t('write.defineNumberFormat')],
        ['numberingValue', t('write.setNumberingValue')],
      ] as [DialogId, string][],
    }),
    multilevel: () => ({
      label: t('write.multilevel'),
      items: MULTI_PRESETS.map((p) => ({
        id: p.id,
        label: t('write.listPreset.' + p.id),
        preview: <PreviewLines lines={p.lines} stepped t={t} />,
      })),
      footer: [] as [DialogId, string][],
    }),
  }[kind]();
  const testId = kind + '-gallery';
  return (
    <DropdownButton
      label={label}
      icon={kind === 'multilevel' ? 'multilevelList' : undefined}
      arrowOnly={kind !== 'multilevel'}
      testId={testId}
      menu={(close) => (
        <div className="fny-list-gallery" data-testid={testId + '-panel'}>
          <GalleryGrid
            label={label}
            items={items}
            className="fny-list-grid"
            autoFocus
            onChoose={(id) => {
              close();
              void applyPreset(editor, controller, id === 'none' ? null : id);
            }}
          />
          {footer.map(([dialog, text]) => (
            <button
              key={dialog}
              type="button"
              className="fny-menu-item fny-list-footer"
              onClick={() => {
                close();
                openDialog(dialog);
              }}
            >
              {text}
            </button>
          ))}
        </div>
      )}
    />
  );
}
