// The View tab's Show group, as far as the panes need it: the Navigation
// pane's check box.
import type { Translate } from '../../app/i18n/translator';
import type { UiStore } from '../features/uiState';
import type { RibbonTab } from '../frame/ribbonLayout';

export function viewTab(t: Translate, ui: UiStore): RibbonTab {
  const { navigation } = ui.getState();
  return {
    id: 'view',
    label: t('tab.view'),
    groups: [
      {
        label: t('write.show'),
        items: [
          <label key="navigation" className="fny-check-row">
            <input
              type="checkbox"
              checked={navigation}
              onChange={() => ui.set({ navigation: !ui.getState().navigation })}
            />
            <span>{t('write.navigationPane')}</span>
          </label>,
        ],
      },
    ],
  };
}
