// The Insert tab's Symbol button: the recently used symbols and the default
// ones in a small grid, and the way on to the Symbol dialog. Inserting from
// here leaves the recent list as it is; only the dialog changes it.
import type { Editor } from '@tiptap/core';
import { DropdownButton } from '../../app/controls/buttons';
import { useTranslate } from '../../app/i18n/react';
import type { DialogId } from '../features/dialogIds';
import type { UiStore } from '../features/uiState';
import { insertSymbol } from './SymbolDialog';
import { codeOf, gallerySymbols, readRecent } from './symbols';

export function SymbolGallery({
  editor,
  ui,
  openDialog,
}: {
  editor: Editor;
  ui: UiStore;
  openDialog: (id: DialogId) => void;
}) {
  const t = useTranslate();
  return (
    <DropdownButton
      size="large"
      label={t('write.symbol.button')}
      icon="symbol"
      testId="insert-symbol"
      menu={(close) => (
        <div className="fny-symbol-gallery">
          <div className="fny-symbol-gallery-grid" role="grid" aria-label={t('write.symbol.grid')}>
            {gallerySymbols(readRecent()).map((ch) => (
              <button
                key={ch}
                type="button"
                className="fny-symbol-gallery-cell"
                title={'U+' + codeOf(ch)}
                aria-label={'U+' + codeOf(ch)}
                onClick={() => {
                  close();
                  insertSymbol(editor.view, ch, null);
                }}
              >
                {ch}
              </button>
            ))}
          </div>
          <button
            type="button"
            className="fny-menu-item"
            data-testid="insert-symbol-more"
            onClick={() => {
              close();
              ui.set({ symbolTab: 'symbols' });
              openDialog('symbol');
            }}
          >
            {t('write.symbol.more')}
          </button>
        </div>
      )}
    />
  );
}
