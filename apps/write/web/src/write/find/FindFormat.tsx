// The find bar's Format menus and the style picker of a find or replace format.
import { useState } from 'react';
import { useLanguage, useTranslate } from '../../app/i18n/react';
import { Dialog } from '../../app/controls/dialog';
import { DialogForm } from '../../app/controls/form';
import type { StyleSheet } from '../styles/resolve';
import { paneStyles, styleDisplayName } from '../styles/styleLists';

export function FindFormatMenu({
  label,
  open,
  onToggle,
  onFont,
  onParagraph,
  onStyle,
  onHighlight,
}: {
  label: string;
  open: boolean;
  onToggle: () => void;
  onFont: () => void;
  onParagraph: () => void;
  onStyle: () => void;
  onHighlight: () => void;
}) {
  const t = useTranslate();
  return (
    <span className="fny-find-menu-anchor">
      <button
        type="button"
        className="fny-button"
        aria-label={label}
        aria-haspopup="menu"
        aria-expanded={open}
        onClick={onToggle}
      >
        {t('write.find.format')} ▾
      </button>
      {open && (
        <div className="fny-find-menu" role="menu" aria-label={label}>
          <button type="button" role="menuitem" onClick={onFont}>
            {t('write.find.format.font')}
          </button>
          <button type="button" role="menuitem" onClick={onParagraph}>
            {t('write.find.format.paragraph')}
          </button>
          <button type="button" role="menuitem" onClick={onStyle}>
            {t('write.find.format.style')}
          </button>
          <button type="button" role="menuitem" onClick={onHighlight}>
            {t('write.find.highlight')}
          </button>
        </div>
      )}
    </span>
  );
}

const NOT_SET = '';

export function FindStylePicker({
  sheet,
  current,
  onPick,
  onClose,
}: {
  sheet: StyleSheet | null;
  current: string | null;
  onPick: (style: string | null) => void;
  onClose: () => void;
}) {
  const t = useTranslate();
  const language = useLanguage();
  const [chosen, setChosen] = useState(current ?? NOT_SET);
  const name = (s: Parameters<typeof styleDisplayName>[0]) => styleDisplayName(s, t);
  const styles = paneStyles(sheet, new Map(), 'all', name, language);
  return (
    <Dialog open title={t('write.find.findStyle')} onClose={onClose} testId="find-style">
      <DialogForm
        className={null}
        onClose={onClose}
        onSubmit={() => onPick(chosen === NOT_SET ? null : chosen)}
      >
        <select
          className="fny-find-styles"
          size={10}
          aria-label={t('write.find.findStyle')}
          value={chosen}
          onChange={(e) => setChosen(e.target.value)}
        >
          <option value={NOT_SET}>{t('write.find.notSet')}</option>
          {styles.map((s) => (
            <option key={s.id} value={s.id}>
              {name(s)}
            </option>
          ))}
        </select>
      </DialogForm>
    </Dialog>
  );
}
