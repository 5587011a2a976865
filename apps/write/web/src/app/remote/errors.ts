// Every failure of a remote operation, as the user is told about it.
import { translate } from '../i18n/translator';

export const CONNECTOR_KINDS = [
  'conflict',
  'notFound',
  'auth',
  'forbidden',
  'insecure',
  'network',
  'http',
  'invalid',
  'storage',
  'cors',
  'csp',
  'cancelled',
] as const;
export type ConnectorErrorKind = (typeof CONNECTOR_KINDS)[number];

export class ConnectorError extends Error {
  constructor(
    readonly kind: ConnectorErrorKind,
    message: string,
    readonly status: number | null = null,
  ) {
    super(message);
    this.name = 'ConnectorError';
  }
}

export class ConflictError extends ConnectorError {
  constructor(message = 'the file was changed on the server', status: number | null = null) {
    super('conflict', message, status);
    this.name = 'ConflictError';
  }
}

const isKind = (v: unknown): v is ConnectorErrorKind =>
  typeof v === 'string' && (CONNECTOR_KINDS as readonly string[]).includes(v);

/** A native rejection arrives as a plain {kind, message, status} object. */
export function normalizeError(error: unknown): ConnectorError {
  if (error instanceof ConnectorError) return error;
  if (typeof error === 'object' && error !== null) {
    const { kind, message, status } = error as Record<string, unknown>;
    if (isKind(kind)) {
      const text = typeof message === 'string' && message ? message : kind;
      const code = typeof status === 'number' ? status : null;
      return kind === 'conflict'
        ? new ConflictError(text, code)
        : new ConnectorError(kind, text, code);
    }
  }
  const message = (error as { message?: unknown } | null)?.message;
  const text = typeof message === 'string' ? message : String(error);
  return new ConnectorError('network', text);
}

export function describeError(error: unknown): string {
  const e = normalizeError(error);
  switch (e.kind) {
    case 'auth':
    case 'forbidden':
    case 'notFound':
    case 'conflict':
    case 'insecure':
    case 'cancelled':
    case 'csp':
      return translate('conn.err.' + e.kind);
    case 'network':
      return translate('conn.err.network', { detail: e.message });
    case 'cors':
      return translate('conn.err.cors', { origin: window.location.origin, detail: e.message });
    default:
      return translate('conn.err.other', { detail: e.message });
  }
}
