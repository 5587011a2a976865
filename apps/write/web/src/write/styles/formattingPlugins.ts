// The editor plugins of direct formatting, lists and autocorrect, by slot,
// and the style sheet that draws their decorations.
import { localizer } from '../../app/i18n/translator';
import { autoCorrectPlugin } from '../editor/autoCorrect';
import { contextualSpacing, paragraphBox, wordsUnderline } from '../editor/formatDecorations';
import { listIndentPlugin } from '../editor/listIndent';
import type { WriteFeatures } from '../features/features';
import type { FeaturePlugins } from '../features/plugins';
import './formatting.css';

export function formattingPlugins(features: WriteFeatures): FeaturePlugins {
  return {
    wordsUnderline: [wordsUnderline],
    borderGroups: [paragraphBox(() => features.styleSheet)],
    contextualSpacing: [contextualSpacing(() => features.styleSheet)],
    autocorrect: [
      autoCorrectPlugin(
        () => features.ui.getState().options.autoCorrect,
        () => localizer.current || 'en',
      ),
    ],
    listIndent: [
      listIndentPlugin(
        () => features.controller.numbering,
        () => features.styleSheet,
      ),
    ],
  };
}
