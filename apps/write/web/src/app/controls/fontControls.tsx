// The Home tab's font controls, shared by every document kind: family,
// size (typed, in points) and the four format toggles.
import { useRef, useState, type ReactNode } from 'react';
import { useLanguage, useTranslate } from '../i18n/react';
import { RibbonButton, ToggleIconButton } from './buttons';
import { useCommittedText } from './committedText';
import { commitFontSize, fontChoices, fontSizes, formatDecimal } from './units';

export interface FontPatch {
  font: Record<string, unknown>;
}

/**
 * The font family list. A font chosen from its list applies at once; keys
 * typed into the closed list (which picks fonts by their first letters) are
 * the user typing a name: the font shown applies on Enter or on leaving the
 * list, and Escape brings back the current one. `toDocument` tells whether
 * the choice ends in the document (the editor takes the focus again).
 */
export function FontFamilySelect({
  value,
  onChange,
  disabled,
}: {
  value: string | null;
  onChange: (patch: FontPatch, toDocument: boolean) => void;
  disabled?: boolean;
}) {
  const t = useTranslate();
  const [typed, setTyped] = useState<string | null>(null);
  const typing = useRef(false);
  const shown = typed ?? value;
  const extra = shown && !fontChoices.includes(shown) ? [shown] : [];
  const choose = (name: string, toDocument: boolean) => {
    typing.current = false;
    setTyped(null);
    if (name && name !== value)
      onChange({ font: { font: { kind: 'named', value: name } } }, toDocument);
  };
  return (
    <select
      className="fny-font-family"
      aria-label={t('fmt.fontFamily')}
      value={shown ?? ''}
      disabled={disabled}
      onPointerDown={() => (typing.current = false)}
      onKeyDown={(e) => {
        if (e.key === 'Enter') {
          e.preventDefault();
          if (typed !== null) choose(typed, true);
        } else if (e.key === 'Escape') {
          typing.current = false;
          setTyped(null);
        } else if (e.key !== 'Tab') typing.current = true;
      }}
      onBlur={() => {
        if (typed !== null) choose(typed, false);
      }}
      onChange={(e) => {
        if (typing.current) setTyped(e.target.value);
        else choose(e.target.value, true);
      }}
    >
      {!shown && <option value="" hidden />}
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
  const { setText, field } = useCommittedText(shown, (text) => {
    const next = commitFontSize(text, size);
    if (next === null) setText(shown);
    else onCommit(next);
  });
  return (
    <>
      <input
        className="fny-font-size"
        aria-label={t('fmt.fontSize')}
        inputMode="decimal"
        list="fennory-font-sizes"
        disabled={disabled}
        {...field}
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
