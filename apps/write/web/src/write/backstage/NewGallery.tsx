// The New gallery: a blank document or one of the four starter templates in
// the interface language's edition, each tile above a drawn miniature page.
import { useSyncExternalStore } from 'react';
import { Dialog } from '../../app/controls/dialog';
import { ButtonRow, DialogButton } from '../../app/controls/form';
import { useLanguage, useTranslate } from '../../app/i18n/react';
import type { UiStore } from '../features/uiState';
import type { FileCommands } from '../fileCommands';
import { TEMPLATE_NAMES, templateFile, type TemplateName } from '../templates';

type Kind = 'blank' | TemplateName;

/** The bars of each miniature: width in percent and a look. */
type Bar = [number, '' | 'dark' | 'blue' | 'soft' | 'grey' | 'rule' | 'gap' | 'right' | 'box'];

const BODY: Bar[] = [
  [50, 'soft'],
  [95, ''],
  [90, ''],
  [85, ''],
];

export const MINIATURES: Record<Kind, Bar[]> = {
  blank: [],
  letter: [
    [40, ''],
    [35, ''],
    [0, 'gap'],
    [50, 'right'],
    [90, ''],
    [95, ''],
    [80, ''],
    [92, ''],
    [60, ''],
  ],
  memo: [[50, 'dark'], [60, ''], [55, ''], [65, ''], [100, 'rule'], ...BODY],
  minutes: [[75, 'blue'], [60, ''], [55, ''], [65, ''], ...BODY, [40, 'box']],
  report: [[75, 'blue'], [50, 'grey'], ...BODY],
};

function Miniature({ kind }: { kind: Kind }) {
  return (
    <span className="fny-new-page" aria-hidden="true">
      {MINIATURES[kind].map(([width, look], i) => (
        <span
          key={i}
          className={'fny-new-bar' + (look ? ' fny-new-' + look : '')}
          style={{ width: width + '%' }}
        />
      ))}
    </span>
  );
}

export function NewGallery({ ui, commands }: { ui: UiStore; commands: FileCommands }) {
  const t = useTranslate();
  const language = useLanguage();
  const open = useSyncExternalStore(ui.subscribe, () => ui.getState().dialog === 'newDocument');
  const close = () => ui.openDialog(null);
  const choose = (kind: Kind) => {
    close();
    void (kind === 'blank'
      ? commands.newDocument()
      : commands.newFromTemplate(templateFile(kind, language)));
  };
  return (
    <Dialog
      open={open}
      title={t('write.new.title')}
      onClose={close}
      testId="new-gallery"
      width="34rem"
    >
      <div className="fny-new-tiles">
        {(['blank', ...TEMPLATE_NAMES] as Kind[]).map((kind) => (
          <button
            key={kind}
            type="button"
            className="fny-new-tile"
            data-testid={'new-' + kind}
            onClick={() => choose(kind)}
          >
            <Miniature kind={kind} />
            <span>{t('write.new.' + kind)}</span>
          </button>
        ))}
      </div>
      <p className="fny-new-hint">{t('write.new.hint')}</p>
      <ButtonRow>
        <DialogButton onClick={close}>{t('common.cancel')}</DialogButton>
      </ButtonRow>
    </Dialog>
  );
}
