// The Home tab's font controls, shared by every document kind: family,
// size (typed, in points) and the four format toggles.
import { useEffect, useState, type ReactNode } from 'react';
import { useLanguage, useTranslate } from '../i18n/react';
import { RibbonButton, ToggleIconButton } from './buttons';
import { commitFontSize, fontChoices, fontSizes, formatDecimal } from './units';

export interface FontPatch {
  font: Record<string, unknown>;
}

export function FontFamilySelect({
  value,
  onChange,
  disabled,
}: {
  value: string | null;
  onChange: (patch: FontPatch) => void;
  disabled?: boolean;
}) {
  const t = useTranslate();
  const extra = value && !fontChoices.includes(value) ? [value] : [];
  return (
    <select
      className="fny-font-family"
      aria-label={t('fmt.fontFamily')}
      value={value ?? ''}
      disabled={disabled}
      onChange={(e) => onChange({ font: { font: { kind: 'named', value: e.target.value } } })}
    >
      {!value && <option value="" hidden />}
      {[...extra, ...fontChoices].map((name) => (
        <option key={name} value={name}>
          {name}
        </option>
      ))}
    </select>
  );
}

export function FontSizeBox({
  size,
  disabled,
  onCommit,
}: {
  size: number | null;
  disabled?: boolean;
  onCommit: (size: number) => void;
}) {
  const t = useTranslate();
  const language = useLanguage();
  const shown = size === null ? '' : formatDecimal(size / 100, 2, language);
  const [text, setText] = useState(shown);
  useEffect(() => setText(shown), [shown]);
  const commit = () => {
    const next = commitFontSize(text, size);
    if (next === null) setText(shown);
    else onCommit(next);
  };
  return (
    <>
      <input
        className="fny-font-size"
        aria-label={t('fmt.fontSize')}
        inputMode="decimal"
        list="fennory-font-sizes"
        value={text}
        disabled={disabled}
        onChange={(e) => setText(e.target.value)}
        onBlur={commit}
        onKeyDown={(e) => {
          if (e.key === 'Enter') {
            e.preventDefault();
            commit();
          } else if (e.key === 'Escape') setText(shown);
        }}
      />
      <datalist id="fennory-font-sizes">
        {fontSizes.map((s) => (
          <option key={s} value={s} />
        ))}
      </datalist>
    </>
  );
}

export interface FontToggleState {
  bold?: boolean;
  italic?: boolean;
  strike?: boolean;
  underline?: string | null;
}

export function FormatToggles({
  value,
  onChange,
  disabled,
}: {
  value: FontToggleState;
  onChange: (patch: { font: Record<string, unknown> }) => void;
  disabled?: boolean;
}) {
  const t = useTranslate();
  const underlined = !!value.underline && value.underline !== 'none';
  const toggles: [string, string, boolean, Record<string, unknown>, string][] = [
    ['fmt.bold', 'bold', !!value.bold, { bold: !value.bold }, 'Mod+B'],
    ['fmt.italic', 'italic', !!value.italic, { italic: !value.italic }, 'Mod+I'],
    [
      'fmt.underline',
      'underline',
      underlined,
      { underline: underlined ? 'none' : 'single' },
      'Mod+U',
    ],
    ['fmt.strike', 'strike', !!value.strike, { strike: !value.strike }, ''],
  ];
  return (
    <>
      {toggles.map(([key, icon, pressed, patch, shortcut]) => (
        <ToggleIconButton
          key={key}
          label={t(key)}
          icon={icon}
          pressed={pressed}
          disabled={disabled}
          shortcut={shortcut || undefined}
          onClick={() => onChange({ font: patch })}
        />
      ))}
    </>
  );
}

export function ListButtons({
  bullet,
  ordered,
  onToggle,
  onIndent,
  disabled,
  bulletGallery,
  numberGallery,
}: {
  bullet: boolean;
  ordered: boolean;
  onToggle: (kind: 'bullet' | 'decimal') => void;
  onIndent: (direction: 1 | -1) => void;
  disabled?: boolean;
  /** The arrow beside each toggle that opens its gallery. */
  bulletGallery?: ReactNode;
  numberGallery?: ReactNode;
}) {
  const t = useTranslate();
  return (
    <div role="group" aria-label={t('list.group')} className="fny-row">
      <ToggleIconButton
        label={t('list.bullet')}
        icon="bulletList"
        pressed={bullet}
        disabled={disabled}
        onClick={() => onToggle('bullet')}
      />
      {bulletGallery}
      <ToggleIconButton
        label={t('list.numbered')}
        icon="numberList"
        pressed={ordered}
        disabled={disabled}
        onClick={() => onToggle('decimal')}
      />
      {numberGallery}
      <RibbonButton
        label={t('list.outdent')}
        icon="outdent"
        disabled={disabled}
        onClick={() => onIndent(-1)}
      />
      <RibbonButton
        label={t('list.indent')}
        icon="indent"
        disabled={disabled}
        onClick={() => onIndent(1)}
      />
    </div>
  );
}
