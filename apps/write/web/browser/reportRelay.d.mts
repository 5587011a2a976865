export interface RelayRequest {
  path: string;
  method: string;
  headers: Record<string, string | string[] | undefined>;
  text: string;
  body: Record<string, unknown> | null;
}

export type RelayReply =
  { status: number; body?: unknown; headers?: Record<string, string> } | { redirect: true };

export interface ReportRelay {
  url: string;
  requests: RelayRequest[];
  enqueue(...replies: RelayReply[]): void;
  close(): Promise<void>;
}

export function startReportRelay(): Promise<ReportRelay>;

export const reportMembers: string[];
