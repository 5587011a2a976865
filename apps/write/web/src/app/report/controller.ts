// The page's one report controller: the dialog's state, the form kept while
// the dialog is closed, the context sent with every report, and sending.
import { localizer } from '../i18n/translator';
import {
  PAUSE_MS,
  appFromPing,
  buildReport,
  cutCodePoints,
  diagnosticsOf,
  emptyForm,
  instanceIdFrom,
  osOf,
  postReport,
  readNextAllowedAt,
  uuidFromBytes,
  writeNextAllowedAt,
  type Context,
  type Diagnostics,
  type FormContent,
  type Outcome,
} from './report';

declare const __FENNORY_REPORT_RELAY__: string;
declare const __FENNORY_REPORT_ISSUES__: string;

/** Where reports go; fixed when the page is built, empty when reporting is not set up. */
export const RELAY_URL: string = __FENNORY_REPORT_RELAY__;
/** The public issue list the relay files into, as the user is told. */
export const ISSUES_URL: string = __FENNORY_REPORT_ISSUES__ || RELAY_URL;

export interface ReportHost {
  kind: string;
  ping(): Promise<string>;
}

export type Phase = 'edit' | 'sending' | 'done';

export interface ReportState {
  open: boolean;
  phase: Phase;
  form: FormContent;
  diagnostics: Diagnostics | null;
  outcome: Outcome | null;
  nextAllowedAt: number;
}

function storage(): Storage | null {
  try {
    return window.localStorage;
  } catch {
    return null;
  }
}

function newUuid(): string {
  if (typeof crypto.randomUUID === 'function') return crypto.randomUUID();
  return uuidFromBytes(crypto.getRandomValues(new Uint8Array(16)));
}

function platformText(): string {
  const data = (navigator as { userAgentData?: { platform?: string } }).userAgentData;
  return data?.platform || navigator.platform || '';
}

export class ReportController {
  private state: ReportState = {
    open: false,
    phase: 'edit',
    form: emptyForm(),
    diagnostics: null,
    outcome: null,
    nextAllowedAt: 0,
  };
  private listeners = new Set<() => void>();
  private host: ReportHost | null = null;
  private listening = false;
  private docStats: (() => Record<string, unknown> | null) | null = null;
  private lastError: string | null = null;
  private context: Promise<Omit<Context, 'locale'>> | null = null;
  private instanceId: string | null = null;
  constructor(
    private readonly endpoint: string = RELAY_URL,
    private readonly now: () => number = Date.now,
  ) {}

  get configured(): boolean {
    return this.endpoint !== '';
  }

  subscribe = (listener: () => void): (() => void) => {
    this.listeners.add(listener);
    return () => this.listeners.delete(listener);
  };

  getState = (): ReportState => this.state;

  private set(patch: Partial<ReportState>): void {
    this.state = { ...this.state, ...patch };
    for (const l of this.listeners) l();
  }

  attach(host: ReportHost | null): void {
    if (host) this.host = host;
    if (this.listening) return;
    this.listening = true;
    const keep = (text: string) => {
      const trimmed = text.trim();
      if (trimmed) this.lastError = cutCodePoints(trimmed, 300);
    };
    window.addEventListener('error', (e) => keep(String(e.message ?? '')));
    window.addEventListener('unhandledrejection', (e) => {
      const reason: unknown = e.reason;
      keep(reason instanceof Error ? reason.message : String(reason));
    });
  }

  setDocStats(stats: (() => Record<string, unknown> | null) | null): void {
    this.docStats = stats;
  }

  setForm(patch: Partial<FormContent>): void {
    this.set({ form: { ...this.state.form, ...patch } });
  }

  open(): void {
    let stats: Record<string, unknown> | null;
    try {
      stats = this.docStats?.() ?? null;
    } catch {
      stats = null;
    }
    const diagnostics = diagnosticsOf({
      userAgent: navigator.userAgent,
      width: window.innerWidth,
      height: window.innerHeight,
      stats,
      lastError: this.lastError,
    });
    const sending = this.state.phase === 'sending';
    this.set({
      open: true,
      diagnostics,
      nextAllowedAt: readNextAllowedAt(storage()),
      ...(sending ? {} : { outcome: null }),
      ...(sending ? {} : this.state.phase === 'done' ? { phase: 'edit', form: emptyForm() } : {}),
    });
    void this.resolveContext();
  }

  close(): void {
    if (this.state.phase !== 'sending') this.set({ open: false });
  }

  private resolveContext(): Promise<Omit<Context, 'locale'>> {
    this.context ??= (async () => {
      const named = await (this.host?.ping() ?? Promise.reject(new Error('no host'))).then(
        appFromPing,
        () => null,
      );
      this.instanceId ??= instanceIdFrom(storage(), newUuid);
      return {
        app: named?.app ?? 'write',
        appVersion: named?.appVersion ?? 'unknown',
        platform: this.host?.kind === 'native' ? 'desktop' : 'web',
        os: osOf(platformText(), navigator.userAgent),
        instanceId: this.instanceId,
      };
    })();
    return this.context;
  }

  /** Sends the report; the caller has checked the form. */
  async submit(form: FormContent): Promise<Outcome> {
    if (this.state.phase === 'sending') return { kind: 'failed', status: 0 };
    const now = this.now();
    const nextAllowedAt = Math.max(this.state.nextAllowedAt, readNextAllowedAt(storage()));
    if (now < nextAllowedAt) {
      const outcome: Outcome = {
        kind: 'rateLimited',
        seconds: Math.ceil((nextAllowedAt - now) / 1000),
      };
      this.set({ outcome, nextAllowedAt });
      return outcome;
    }
    this.set({ phase: 'sending', form, outcome: null });
    const context = await this.resolveContext();
    const diagnostics =
      this.state.diagnostics ??
      diagnosticsOf({
        userAgent: navigator.userAgent,
        width: 0,
        height: 0,
        stats: null,
        lastError: null,
      });
    const report = buildReport(form, { ...context, locale: localizer.current }, diagnostics);
    const outcome = await postReport(this.endpoint, report, () => navigator.onLine !== false);
    const done = this.now();
    if (outcome.kind === 'ok') {
      writeNextAllowedAt(storage(), done + PAUSE_MS);
      this.set({ outcome, phase: 'done', form: emptyForm(), nextAllowedAt: done + PAUSE_MS });
    } else if (outcome.kind === 'rateLimited') {
      const at = done + outcome.seconds * 1000;
      writeNextAllowedAt(storage(), at);
      this.set({ outcome, phase: 'edit', nextAllowedAt: at });
    } else this.set({ outcome, phase: 'edit' });
    return outcome;
  }
}

export const reportController = new ReportController();
