// The dialogs' form kit: a dialog is a form of rows (a labelled field, a
// number, a length with its unit, a choice, a check box, a group of options)
// above the OK/Cancel footer. The form sends nothing while it is not valid,
// and OK is disabled then, so that every dialog validates the same way.
import type { ReactNode, Ref } from 'react';
import { DialogButtons, DialogFooter, FieldRow } from './dialog';

export { CheckRow, FieldRow, LengthRow } from './dialog';

/** A dialog's form with its footer: `onSubmit` runs on OK (or Enter) while `valid`. */
export function DialogForm({
  valid = true,
  className = 'fny-dialog-form',
  onSubmit,
  onClose,
  extra,
  children,
  ...buttons
}: {
  valid?: boolean;
  /** The form's class: rows spaced as dialogs have them unless given (null for none). */
  className?: string | null;
  /** The submit button's text; OK unless given. */
  confirmLabel?: string;
  /** The other button's text; Cancel unless given. */
  cancelLabel?: string;
  /** The submit button's test id. */
  testId?: string;
  onSubmit: () => void;
  onClose: () => void;
  /** Buttons at the footer's start, apart from OK and Cancel. */
  extra?: ReactNode;
  children: ReactNode;
}) {
  return (
    <form
      className={className ?? undefined}
      onSubmit={(e) => {
        e.preventDefault();
        if (valid) onSubmit();
      }}
    >
      {children}
      {extra ? (
        <DialogFooter extra={extra} onClose={onClose} disabled={!valid} {...buttons} />
      ) : (
        <DialogButtons onClose={onClose} disabled={!valid} {...buttons} />
      )}
    </form>
  );
}

/** A choice's options: each value with its shown text. */
export type Options<V extends string> = readonly (readonly [V, string])[];

/** A drop-down choice, named by its row or by `label`. */
export function Choice<V extends string>({
  value,
  options,
  label,
  disabled,
  testId,
  ref,
  onChange,
}: {
  value: V;
  options: Options<V>;
  /** The accessible name when no row labels it. */
  label?: string;
  disabled?: boolean;
  testId?: string;
  ref?: Ref<HTMLSelectElement>;
  onChange: (value: V) => void;
}) {
  return (
    <select
      ref={ref}
      aria-label={label}
      data-testid={testId}
      disabled={disabled}
      value={value}
      onChange={(e) => onChange(e.target.value as V)}
    >
      {options.map(([v, text]) => (
        <option key={v} value={v}>
          {text}
        </option>
      ))}
    </select>
  );
}

/** A labelled drop-down choice. */
export function ChoiceRow<V extends string>({
  label,
  ...choice
}: { label: string } & Parameters<typeof Choice<V>>[0]) {
  return (
    <FieldRow label={label}>
      <Choice {...choice} label={undefined} />
    </FieldRow>
  );
}

/** A labelled text field, marked invalid while `invalid`. */
export function TextRow({
  label,
  value,
  placeholder,
  invalid,
  onChange,
}: {
  label: string;
  value: string;
  placeholder?: string;
  invalid?: boolean;
  onChange: (text: string) => void;
}) {
  return (
    <FieldRow label={label}>
      <input
        type="text"
        autoComplete="off"
        value={value}
        placeholder={placeholder}
        aria-invalid={invalid || undefined}
        onChange={(e) => onChange(e.target.value)}
      />
    </FieldRow>
  );
}

/** A labelled number field; its text is the caller's, so that a half-typed number stays. */
export function NumberRow({
  label,
  value,
  min,
  max,
  disabled,
  testId,
  onChange,
}: {
  label: string;
  value: string | number;
  min?: number;
  max?: number;
  disabled?: boolean;
  testId?: string;
  /** Without it the field only shows its value. */
  onChange?: (text: string) => void;
}) {
  return (
    <FieldRow label={label}>
      <input
        type="number"
        min={min}
        max={max}
        disabled={disabled}
        readOnly={!onChange}
        data-testid={testId}
        value={value}
        onChange={onChange && ((e) => onChange(e.target.value))}
      />
    </FieldRow>
  );
}

/** One option of a group of radio buttons, with its text. */
export function RadioRow({
  name,
  label,
  checked,
  onSelect,
}: {
  name: string;
  label: string;
  checked: boolean;
  onSelect: () => void;
}) {
  return (
    <label className="fny-check-row">
      <input type="radio" name={name} checked={checked} onChange={onSelect} />
      <span>{label}</span>
    </label>
  );
}

/** A group of radio buttons under its legend. */
export function RadioGroup<V extends string>({
  legend,
  name,
  value,
  options,
  onChange,
  children,
}: {
  legend: string;
  name: string;
  value: V;
  options: Options<V>;
  onChange: (value: V) => void;
  /** What follows the options inside the group. */
  children?: ReactNode;
}) {
  return (
    <fieldset className="fny-fieldset">
      <legend>{legend}</legend>
      {options.map(([v, text]) => (
        <RadioRow
          key={v}
          name={name}
          label={text}
          checked={value === v}
          onSelect={() => onChange(v)}
        />
      ))}
      {children}
    </fieldset>
  );
}

/** A whole number typed as text, within its bounds; null otherwise. */
export function wholeIn(text: string, min: number, max: number): number | null {
  const trimmed = text.trim();
  if (!/^\d+$/.test(trimmed)) return null;
  const n = Number(trimmed);
  return n >= min && n <= max ? n : null;
}
