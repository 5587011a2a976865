// The modal dialog frame and the blocks every dialog is built from. A dialog
// is complete from the keyboard: the first field takes the focus, Tab stays
// inside, Escape cancels, Enter in a field submits the dialog's form (its OK
// button is the form's submit button) and the focus goes back to where it
// was. Fields show lengths in the interface language's number format and keep
// text the user is still typing, whatever the caller does with the value.
import {
  useEffect,
  useId,
  useLayoutEffect,
  useRef,
  useState,
  type KeyboardEvent as ReactKeyboardEvent,
  type ReactNode,
} from 'react';
import { createPortal } from 'react-dom';
import { useLanguage, useTranslate } from '../i18n/react';
import { menuMove } from './buttons';
import { useCommittedText } from './committedText';
import { useCompact } from './compact';
import { BottomSheet, FOCUSABLE } from './sheets';
import { cmToTwips, twipsToCm } from './units';

/** What Tab visits inside, in order: a group of radio buttons is one stop, its checked one. */
function focusables(root: HTMLElement): HTMLElement[] {
  return [...root.querySelectorAll<HTMLElement>(FOCUSABLE)].filter((el) => {
    if (el.closest('[hidden]')) return false;
    if (!(el instanceof HTMLInputElement) || el.type !== 'radio' || el.checked || !el.name)
      return true;
    const group = [...root.querySelectorAll<HTMLInputElement>('input[type="radio"]')];
    return !group.some((other) => other.name === el.name && other.checked);
  });
}

/**
 * Where Tab (Shift+Tab when `back`) from the focusable element at `current`
 * (-1: the panel itself) goes: an index, -1 to swallow the key when nothing
 * inside can take the focus, or null to let the browser move on.
 */
export function trapTab(current: number, count: number, back: boolean): number | null {
  if (count === 0) return -1;
  if (back) return current <= 0 ? count - 1 : null;
  return current === count - 1 ? 0 : null;
}

/** The open dialog panels, the newest last: only the newest keeps the focus. */
const openPanels: HTMLElement[] = [];
/** Where each dialog gives the focus back, asked when it closes (or one opened from it does). */
const restoreTargets = new WeakMap<HTMLElement, () => HTMLElement | null>();

/**
 * Holds the keyboard focus in the newest open dialog: focus that moves to
 * the page behind it (work finishing later, the File view closing behind
 * the dialog) comes back to the field that had it, and is reported to
 * `behind` as where the page wants it afterwards; focus lost with a removed
 * control goes to the dialog's first field. Returns the release.
 */
function holdFocus(node: HTMLElement, behind: (wanted: HTMLElement) => void): () => void {
  let last: HTMLElement | null = null;
  const regain = () =>
    (last?.isConnected && node.contains(last) ? last : (focusables(node)[0] ?? node)).focus();
  const onFocusIn = (e: FocusEvent) => {
    const target = e.target instanceof HTMLElement ? e.target : null;
    if (!target) return;
    if (node.contains(target)) last = target;
    else if (openPanels.at(-1) === node && target.closest('[data-fny-app]')) {
      behind(target);
      regain();
    }
  };
  const watch = new MutationObserver(() => {
    const active = document.activeElement;
    if (openPanels.at(-1) === node && (active === null || active === document.body)) regain();
  });
  openPanels.push(node);
  document.addEventListener('focusin', onFocusIn, true);
  watch.observe(node, { childList: true, subtree: true });
  return () => {
    watch.disconnect();
    document.removeEventListener('focusin', onFocusIn, true);
    openPanels.splice(openPanels.indexOf(node), 1);
  };
}

function DialogPanel({
  title,
  onClose,
  testId,
  width,
  children,
}: {
  title: string;
  onClose: () => void;
  testId?: string;
  width?: string;
  children: ReactNode;
}) {
  const compact = useCompact();
  const panel = useRef<HTMLDivElement>(null);
  const titleId = useId();
  // Taken while rendering, before any field inside takes the focus.
  const [before] = useState(() => document.activeElement as HTMLElement | null);
  // Opened from a dialog that then goes, the focus goes where that one's would.
  const [outer] = useState(() => {
    const from = before?.closest<HTMLElement>('.fny-dialog');
    return from ? (restoreTargets.get(from) ?? null) : null;
  });
  useLayoutEffect(() => {
    const node = panel.current;
    if (!node) return;
    let wanted: HTMLElement | null = null;
    const target = () =>
      [before, wanted].find((el) => el?.isConnected && el !== document.body) ?? outer?.() ?? null;
    restoreTargets.set(node, target);
    if (!node.contains(document.activeElement)) (focusables(node)[0] ?? node).focus();
    const release = holdFocus(node, (el) => (wanted = el));
    return () => {
      release();
      const active = document.activeElement;
      const lost = active === null || active === document.body || node.contains(active);
      if (lost) target()?.focus({ preventScroll: true });
    };
  }, [before, outer]);
  const onKeyDown = (e: ReactKeyboardEvent) => {
    const node = panel.current;
    if (!node || e.defaultPrevented) return;
    if (e.key === 'Escape') {
      e.preventDefault();
      e.stopPropagation();
      onClose();
      return;
    }
    if (e.key !== 'Tab') return;
    const list = focusables(node);
    const next = trapTab(
      list.indexOf(document.activeElement as HTMLElement),
      list.length,
      e.shiftKey,
    );
    if (next === null) return;
    e.preventDefault();
    if (next >= 0) list[next]?.focus();
  };
  const body = (
    <div
      ref={panel}
      className="fny-dialog"
      role="dialog"
      aria-modal="true"
      aria-labelledby={titleId}
      data-testid={testId}
      tabIndex={-1}
      // A dialog's own width holds over the frame's default cap, within the window.
      style={width && !compact ? { width, maxWidth: 'calc(100vw - 32px)' } : undefined}
      onKeyDown={onKeyDown}
    >
      <h2 id={titleId} className="fny-dialog-title">
        {title}
      </h2>
      {children}
    </div>
  );
  if (compact)
    return (
      <BottomSheet onClose={onClose} closeOnBackdrop={false} testId="dialog-sheet">
        {body}
      </BottomSheet>
    );
  return createPortal(
    // A click on the backdrop does nothing: a dialog closes by its buttons or Escape.
    <div className="fny-dialog-backdrop">{body}</div>,
    document.body,
  );
}

export function Dialog({
  open,
  title,
  onClose,
  testId,
  width,
  children,
}: {
  open: boolean;
  title: string;
  onClose: () => void;
  /** The panel's test id. */
  testId?: string;
  /** The panel's width on a wide window (a CSS length); at least 18 rem. */
  width?: string;
  children: ReactNode;
}) {
  if (!open) return null;
  return (
    <DialogPanel title={title} onClose={onClose} testId={testId} width={width}>
      {children}
    </DialogPanel>
  );
}

export function FieldRow({ label, children }: { label: string; children: ReactNode }) {
  return (
    <label className="fny-field-row">
      <span className="fny-field-label">{label}</span>
      <span className="fny-field-control">{children}</span>
    </label>
  );
}

export function CheckRow({
  label,
  checked,
  disabled,
  onChange,
}: {
  label: string;
  checked: boolean;
  disabled?: boolean;
  onChange: (checked: boolean) => void;
}) {
  return (
    <label className="fny-check-row">
      <input
        type="checkbox"
        checked={checked}
        disabled={disabled}
        onChange={(e) => onChange(e.target.checked)}
      />
      <span>{label}</span>
    </label>
  );
}

/**
 * What a length field's text reports: twips for a valid length, else null. A
 * length is non-negative unless the field is signed (an offset from an anchor).
 */
export function lengthOf(text: string, signed = false): number | null {
  const twips = cmToTwips(text);
  return twips === null || (twips < 0 && !signed) ? null : twips;
}

/** What every length field is: a decimal text field with its accessible name. */
function lengthField(label: string | undefined, disabled: boolean | undefined) {
  return {
    type: 'text',
    className: 'fny-length',
    inputMode: 'decimal',
    autoComplete: 'off',
    'aria-label': label,
    disabled,
  } as const;
}

export function LengthInput({
  label,
  value,
  disabled,
  signed,
  onChange,
}: {
  /** The field's accessible name when no row labels it. */
  label?: string;
  value: number | null | undefined;
  disabled?: boolean;
  /** Whether negative lengths are valid. */
  signed?: boolean;
  onChange: (twips: number) => void;
}) {
  const language = useLanguage();
  const [text, setText] = useState(() => twipsToCm(value, language));
  // A value from outside replaces the text, unless it is what the text already says.
  useEffect(() => {
    setText((current) =>
      lengthOf(current, signed) === value ? current : twipsToCm(value, language),
    );
  }, [value, language, signed]);
  const invalid = text.trim() !== '' && lengthOf(text, signed) === null;
  return (
    <input
      {...lengthField(label, disabled)}
      aria-invalid={invalid || undefined}
      value={text}
      onChange={(e) => {
        setText(e.target.value);
        const twips = lengthOf(e.target.value, signed);
        if (twips !== null) onChange(twips);
      }}
    />
  );
}

export function LengthRow({
  label,
  value,
  disabled,
  signed,
  onChange,
}: {
  label: string;
  value: number | null | undefined;
  disabled?: boolean;
  signed?: boolean;
  onChange: (twips: number) => void;
}) {
  return (
    <FieldRow label={label}>
      <LengthInput value={value} disabled={disabled} signed={signed} onChange={onChange} />
    </FieldRow>
  );
}

/** What leaving a committing length field does: the twips to report, or null to revert. */
export function commitLength(text: string, current: number | null | undefined): number | null {
  const twips = lengthOf(text);
  return twips === null || twips === current ? null : twips;
}

export function CommitLengthInput({
  label,
  value,
  disabled,
  onCommit,
}: {
  label: string;
  value: number | null | undefined;
  disabled?: boolean;
  onCommit: (twips: number) => void;
}) {
  const language = useLanguage();
  const shown = twipsToCm(value, language);
  const { setText, field } = useCommittedText(shown, (text) => {
    const twips = commitLength(text, value);
    setText(twips === null ? shown : twipsToCm(twips, language));
    if (twips !== null) onCommit(twips);
  });
  return <input {...lengthField(label, disabled)} {...field} />;
}

export function DialogButtons({
  onClose,
  disabled,
  confirmLabel,
  cancelLabel,
  cancelDisabled,
  testId,
  actions,
  after,
}: {
  onClose: () => void;
  disabled?: boolean;
  /** The submit button's text; OK unless given. */
  confirmLabel?: string;
  /** The other button's text; Cancel unless given. */
  cancelLabel?: string;
  /** Whether the other button is disabled too (while the dialog's work runs). */
  cancelDisabled?: boolean;
  /** The submit button's test id. */
  testId?: string;
  /** Buttons between the submit button and the other one. */
  actions?: ReactNode;
  /** Buttons after the other one (Apply). */
  after?: ReactNode;
}) {
  const t = useTranslate();
  return (
    <div className="fny-dialog-buttons">
      <button
        type="submit"
        className="fny-button fny-button-primary"
        disabled={disabled}
        data-testid={testId}
      >
        {confirmLabel ?? t('common.ok')}
      </button>
      {actions}
      <button type="button" className="fny-button" disabled={cancelDisabled} onClick={onClose}>
        {cancelLabel ?? t('common.cancel')}
      </button>
      {after}
    </div>
  );
}

export function DialogFooter({
  extra,
  ...buttons
}: Parameters<typeof DialogButtons>[0] & {
  /** What stands at the footer's start, apart from OK and Cancel. */
  extra?: ReactNode;
}) {
  return (
    <div className="fny-dialog-footer">
      {extra}
      <span className="fny-dialog-space" />
      <DialogButtons {...buttons} />
    </div>
  );
}

export function TabStrip<Id extends string>({
  tabs,
  value,
  label,
  onChange,
}: {
  tabs: readonly (readonly [Id, string])[];
  value: Id;
  label: string;
  onChange: (id: Id) => void;
}) {
  const onKeyDown = (e: ReactKeyboardEvent) => {
    const index = tabs.findIndex(([id]) => id === value);
    const next = menuMove(e.key, index, tabs.length, 'horizontal');
    if (next === null) return;
    e.preventDefault();
    e.stopPropagation();
    const id = tabs[next]![0];
    onChange(id);
    e.currentTarget.querySelector<HTMLElement>(`[data-tab="${id}"]`)?.focus();
  };
  return (
    <div role="tablist" aria-label={label} className="fny-tabstrip" onKeyDown={onKeyDown}>
      {tabs.map(([id, text]) => (
        <button
          key={id}
          type="button"
          role="tab"
          data-tab={id}
          aria-selected={id === value}
          tabIndex={id === value ? 0 : -1}
          className="fny-tab"
          onClick={() => onChange(id)}
        >
          {text}
        </button>
      ))}
    </div>
  );
}
