// The question of a save that would delete content from the document's file,
// naming what would be lost.
import { useSyncExternalStore } from 'react';
import { Dialog } from '../app/controls/dialog';
import { ButtonRow, DialogButton } from '../app/controls/form';
import { useTranslate } from '../app/i18n/react';
import type { DropsPrompt } from './saveDrops';

export function SaveDropsDialog({ prompt }: { prompt: DropsPrompt }) {
  const t = useTranslate();
  const drops = useSyncExternalStore(
    (cb) => prompt.subscribe(cb),
    () => prompt.getState(),
  );
  return (
    <Dialog
      open={drops !== null}
      title={t('saveDrops.title')}
      onClose={() => prompt.choose('cancel')}
      testId="save-drops"
    >
      <p>{t('saveDrops.lost')}</p>
      <ul className="fny-save-drops">
        {(drops ?? []).map((text) => (
          <li key={text}>{text}</li>
        ))}
      </ul>
      <ButtonRow>
        <DialogButton onClick={() => prompt.choose('anyway')}>{t('saveDrops.anyway')}</DialogButton>
        <DialogButton primary onClick={() => prompt.choose('copy')}>
          {t('saveDrops.copy')}
        </DialogButton>
        <DialogButton onClick={() => prompt.choose('cancel')}>{t('common.cancel')}</DialogButton>
      </ButtonRow>
    </Dialog>
  );
}
