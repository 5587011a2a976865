// The References tab: tables of contents, captions, cross-references,
// bookmarks, field updates and notes.
import { ButtonStack, DropdownButton, RibbonButton } from '../../app/controls/buttons';
import type { WriteFeatures } from '../features/features';
import type { TabContext } from '../features/ribbonLayout';
import type { RibbonTab } from '../features/ribbonLayout';
import { updateFields } from './fields';
import { insertNote, nextReference } from './notes';
import { captionLabels, insertToc, updateAllTocs } from './toc';

const LABEL_KEYS: Record<string, string> = {
  Figure: 'write.caption.figure',
  Table: 'write.caption.table',
  Equation: 'write.caption.equation',
};

export function referencesTab(ctx: TabContext, features: WriteFeatures): RibbonTab {
  const { t, editor, controller } = ctx;
  const view = editor.view;
  const context = () => features.fieldContext();
  const atSectionEnd = controller.settings.endnotesAtSectionEnd === true;
  const setEndnotes = (value: boolean) =>
    void controller.run({
      type: 'setSettings',
      settings: { ...controller.settings, endnotesAtSectionEnd: value },
    });
  const small = (key: string, icon: string, onClick: () => void, shortcut?: string) => (
    <RibbonButton
      key={key}
      label={t(key)}
      icon={icon}
      showLabel
      onClick={onClick}
      shortcut={shortcut}
    />
  );
  return {
    id: 'references',
    label: t('write.tab.references'),
    groups: [
      {
        label: t('write.tableOfContents'),
        items: [
          <DropdownButton
            key="toc"
            label={t('write.tableOfContents')}
            icon="multilevelList"
            size="large"
            testId="toc-menu"
            menu={[3, 2, 1].map((n) => ({
              id: 'toc-' + n,
              label: t('write.tocLevels', { n }),
              onSelect: () =>
                void insertToc(view, controller, context, {
                  toLevel: n,
                  title: t('write.tocTitle'),
                }),
            }))}
          />,
          <RibbonButton
            key="update"
            size="large"
            label={t('write.updateTable')}
            tooltip={t('write.updateTableTip')}
            icon="redo"
            onClick={() => void updateAllTocs(view, controller, context)}
          />,
        ],
      },
      {
        label: t('write.captions'),
        items: [
          <RibbonButton
            key="caption"
            size="large"
            label={t('write.caption.button')}
            icon="image"
            onClick={() => ctx.openDialog('caption')}
          />,
          <ButtonStack key="refs">
            <DropdownButton
              label={t('write.figures.button')}
              icon="table"
              showLabel
              // The labels come from a walk of the whole document: made on
              // opening, not on every render of the ribbon.
              menu={{
                entries: () =>
                  captionLabels(editor.state.doc).map((label) => ({
                    id: 'tof-' + label,
                    label: LABEL_KEYS[label] ? t(LABEL_KEYS[label]) : label,
                    onSelect: () =>
                      void insertToc(view, controller, context, { toLevel: 1, caption: label }),
                  })),
              }}
            />
            {small('write.xref.button', 'crossRef', () => ctx.openDialog('crossRef'))}
            {small('write.bookmark.button', 'bookmark', () => ctx.openDialog('bookmark'))}
          </ButtonStack>,
          <ButtonStack key="fields">
            {small(
              'write.updateFields',
              'redo',
              () => void updateFields(view, controller, context),
              'F9',
            )}
          </ButtonStack>,
        ],
      },
      {
        label: t('write.footnotes'),
        items: [
          <RibbonButton
            key="foot"
            size="large"
            label={t('write.insertFootnote')}
            icon="footnote"
            shortcut="Mod+Alt+F"
            onClick={() => void insertNote(view, controller, 'foot')}
          />,
          <RibbonButton
            key="end"
            size="large"
            label={t('write.insertEndnote')}
            icon="endnote"
            shortcut="Mod+Alt+D"
            onClick={() => void insertNote(view, controller, 'end')}
          />,
          <ButtonStack key="nav">
            {small('write.nextFootnote', 'chevronDown', () => nextReference(view, 1))}
            {small('write.prevFootnote', 'chevronUp', () => nextReference(view, -1))}
            <DropdownButton
              label={t('write.endnotesAt')}
              icon="endnote"
              showLabel
              menu={[
                {
                  id: 'end-doc',
                  label: t('write.endnotesAt.document'),
                  checked: !atSectionEnd,
                  onSelect: () => setEndnotes(false),
                },
                {
                  id: 'end-section',
                  label: t('write.endnotesAt.section'),
                  checked: atSectionEnd,
                  onSelect: () => setEndnotes(true),
                },
              ]}
            />
          </ButtonStack>,
          <ButtonStack key="dialog">
            {small('write.noteDialog.open', 'footnote', () => ctx.openDialog('notes'))}
          </ButtonStack>,
        ],
      },
    ],
  };
}
