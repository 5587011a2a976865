// Asks for a name and saves the document's current formatting as a style
// set on this device. Hosted with the other dialogs, so that it outlives the
// ribbon panel (or collapsed group) it was opened from.
import { PromptDialog } from '../../app/controls/form';
import { useTranslate } from '../../app/i18n/react';
import { saveCurrentStyleSet } from '../styles/styleSets';
import type { DialogHostProps } from '../features/dialogHosts';
import type { SyncController } from '../sync/controller';

export function SaveStyleSetDialog({
  open,
  controller,
  onClose,
}: {
  open: boolean;
  controller: SyncController;
  onClose: () => void;
}) {
  const t = useTranslate();
  return (
    <PromptDialog
      open={open}
      title={t('write.design.saveSetTitle')}
      label={t('write.design.setName')}
      initial={t('write.design.setNameDefault')}
      confirmLabel={t('cmd.save')}
      onClose={onClose}
      // Closed once stored, so that the gallery shows the new set when it re-reads.
      onSubmit={(name) => void saveCurrentStyleSet(controller, name).then(onClose)}
    />
  );
}

export function SaveStyleSetHost({ dialog, controller, onClose }: DialogHostProps) {
  return (
    <SaveStyleSetDialog
      open={dialog === 'saveStyleSet'}
      controller={controller}
      onClose={onClose}
    />
  );
}
