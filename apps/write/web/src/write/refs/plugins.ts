// The reference features' editor plugins, by slot: field codes, following
// links and the structure decorations.
import { translate } from '../../app/i18n/translator';
import type { WriteFeatures } from '../features/features';
import type { FeaturePlugins } from '../features/plugins';
import { fieldCodes } from './fields';
import { linksPlugin } from './links';
import { structurePlugin } from './structure';
import './refs.css';

export function referencePlugins(features: WriteFeatures): FeaturePlugins {
  const { controller } = features;
  return {
    fieldCodes: [fieldCodes],
    links: [linksPlugin(() => controller.showInfo(translate('write.link.missing')))],
    structure: [
      structurePlugin({
        context: () => features.fieldContext(),
        sections: () => controller.sections,
      }),
    ],
  };
}
