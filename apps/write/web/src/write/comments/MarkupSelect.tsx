// The Review tab's Display for Review select: which markup view the
// comments are shown in. Changing the view leaves no comment active.
import type { Translate } from '../../app/i18n/translator';
import type { CommentView, UiStore } from '../features/uiState';

export const MARKUP_MODES: readonly CommentView['markup'][] = ['simple', 'all', 'none', 'original'];

export function MarkupSelect({ t, ui }: { t: Translate; ui: UiStore }) {
  return (
    <select
      className="fny-markup-select"
      aria-label={t('write.markup.label')}
      title={t('write.markup.label')}
      data-testid="markup-select"
      value={ui.getState().comments.markup}
      onChange={(e) =>
        ui.setComments({ markup: e.target.value as CommentView['markup'], active: null })
      }
    >
      {MARKUP_MODES.map((mode) => (
        <option key={mode} value={mode}>
          {t(`write.markup.${mode}`)}
        </option>
      ))}
    </select>
  );
}
