// The dialogs' form kit: a dialog is a form of rows (a labelled field, a
// number, a length with its unit, a choice, a check box, a group of options)
// above the OK/Cancel footer. The form sends nothing while it is not valid,
// and OK is disabled then, so that every dialog validates the same way. A
// dialog that asks a question instead ends in a row of its answers.
import {
  useState,
  type ButtonHTMLAttributes,
  type InputHTMLAttributes,
  type ReactNode,
  type Ref,
} from 'react';
import { Dialog, DialogButtons, DialogFooter, FieldRow } from './dialog';

export { CheckRow, FieldRow, LengthRow } from './dialog';

/** A dialog's form with its footer: `onSubmit` runs on OK (or Enter) while `valid`. */
export function DialogForm({
  valid = true,
  className = 'fny-dialog-form',
  ref,
  formTestId,
  onSubmit,
  onClose,
  extra,
  children,
  ...buttons
}: {
  valid?: boolean;
  /** The form's class: rows spaced as dialogs have them unless given (null for none). */
  className?: string | null;
  ref?: Ref<HTMLFormElement>;
  /** The form's own test id. */
  formTestId?: string;
  /** The submit button's text; OK unless given. */
  confirmLabel?: string;
  /** The other button's text; Cancel unless given. */
  cancelLabel?: string;
  /** Whether Cancel is disabled too, while the dialog's work runs. */
  cancelDisabled?: boolean;
  /** The submit button's test id. */
  testId?: string;
  onSubmit: () => void;
  onClose: () => void;
  /** Buttons at the footer's start, apart from OK and Cancel. */
  extra?: ReactNode;
  /** Buttons between OK and Cancel, for what the dialog does besides its OK. */
  actions?: ReactNode;
  /** Buttons after Cancel (Apply). */
  after?: ReactNode;
  children: ReactNode;
}) {
  return (
    <form
      ref={ref}
      className={className ?? undefined}
      data-testid={formTestId}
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
export type Options<V extends string | number> = readonly (readonly [V, string])[];

/** A drop-down choice, named by its row or by `label`. */
export function Choice<V extends string | number>({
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
      onChange={(e) => {
        const chosen = options.find(([v]) => String(v) === e.target.value);
        if (chosen) onChange(chosen[0]);
      }}
    >
      {options.map(([v, text], i) => (
        <option key={i} value={v}>
          {text}
        </option>
      ))}
    </select>
  );
}

/** A row whose control is no field (a colour button): its text names it without being its label. */
export function ControlRow({ label, children }: { label: string; children: ReactNode }) {
  return (
    <div className="fny-field-row">
      <span className="fny-field-label">{label}</span>
      <span className="fny-field-control">{children}</span>
    </div>
  );
}

/** A labelled drop-down choice. */
export function ChoiceRow<V extends string | number>({
  label,
  ...choice
}: { label: string } & Parameters<typeof Choice<V>>[0]) {
  return (
    <FieldRow label={label}>
      <Choice {...choice} label={undefined} />
    </FieldRow>
  );
}

/** A field's own attributes (its type, hints, bounds), apart from what the kit sets. */
type FieldAttributes = Omit<
  InputHTMLAttributes<HTMLInputElement>,
  'value' | 'defaultValue' | 'onChange' | 'children' | 'aria-invalid'
>;

/**
 * A labelled text field, marked invalid while `invalid`. Its text is the
 * caller's; a length or number typed as text is one with `inputMode`.
 */
export function TextRow({
  label,
  value,
  invalid,
  testId,
  ref,
  onChange,
  children,
  ...field
}: {
  label: string;
  value: string;
  invalid?: boolean;
  testId?: string;
  ref?: Ref<HTMLInputElement>;
  onChange: (text: string) => void;
  /** What follows the field in its row (its unit). */
  children?: ReactNode;
} & FieldAttributes) {
  return (
    <FieldRow label={label}>
      <input
        type="text"
        autoComplete="off"
        {...field}
        ref={ref}
        data-testid={testId}
        value={value}
        aria-invalid={invalid || undefined}
        onChange={(e) => onChange(e.target.value)}
      />
      {children}
    </FieldRow>
  );
}

/** A labelled number field; its text is the caller's, so that a half-typed number stays. */
export function NumberRow({
  label,
  value,
  testId,
  onChange,
  ...field
}: {
  label: string;
  value: string | number;
  testId?: string;
  /** Without it the field only shows its value. */
  onChange?: (text: string) => void;
} & Omit<FieldAttributes, 'type' | 'readOnly'>) {
  return (
    <FieldRow label={label}>
      <input
        type="number"
        {...field}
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
  children,
}: {
  name: string;
  label: string;
  checked: boolean;
  onSelect: () => void;
  /** What the option holds after its text (the value it takes). */
  children?: ReactNode;
}) {
  return (
    <label className="fny-check-row">
      <input type="radio" name={name} checked={checked} onChange={onSelect} />
      <span>{label}</span>
      {children}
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

/** A dialog's button that is not its OK: an action, an answer to its question, Close. */
export function DialogButton({
  primary,
  testId,
  ref,
  ...button
}: {
  /** The answer the dialog proposes. */
  primary?: boolean;
  testId?: string;
  ref?: Ref<HTMLButtonElement>;
} & Omit<ButtonHTMLAttributes<HTMLButtonElement>, 'type' | 'className'>) {
  return (
    <button
      type="button"
      className={primary ? 'fny-button fny-button-primary' : 'fny-button'}
      data-testid={testId}
      ref={ref}
      {...button}
    />
  );
}

/**
 * A dialog's row of buttons: the answers to its question, a lone Close, a
 * form's own actions; at the row's end, or at its start when `start`.
 */
export function ButtonRow({ start, children }: { start?: boolean; children: ReactNode }) {
  return start ? (
    <div className="fny-dialog-footer">
      {children}
      <span className="fny-dialog-space" />
    </div>
  ) : (
    <div className="fny-dialog-buttons">{children}</div>
  );
}

/** A dialog that asks for one line of text, offered afresh at each opening; it sends it trimmed. */
export function PromptDialog({
  open,
  title,
  label,
  initial,
  confirmLabel,
  onSubmit,
  onClose,
}: {
  open: boolean;
  title: string;
  label: string;
  initial: string;
  confirmLabel?: string;
  onSubmit: (text: string) => void;
  onClose: () => void;
}) {
  const [text, setText] = useState(initial);
  // Reset at each opening, never while the dialog stays open.
  const [wasOpen, setWasOpen] = useState(open);
  if (open !== wasOpen) {
    setWasOpen(open);
    if (open) setText(initial);
  }
  return (
    <Dialog open={open} title={title} onClose={onClose}>
      <DialogForm
        confirmLabel={confirmLabel}
        onClose={onClose}
        onSubmit={() => {
          const trimmed = text.trim();
          if (trimmed) onSubmit(trimmed);
        }}
      >
        <TextRow label={label} value={text} onChange={setText} />
      </DialogForm>
    </Dialog>
  );
}
