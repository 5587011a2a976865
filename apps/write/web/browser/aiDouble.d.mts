export interface DoubleRequest {
  path: string;
  format: 'anthropic' | 'openai';
  headers: Record<string, string | string[] | undefined>;
  body: Record<string, unknown> | null;
}

export type DoubleReply =
  | { kind: 'text'; text: string; stop?: string; model?: string; noStop?: boolean }
  | { kind: 'tool'; name: string; input?: unknown; json?: string; stop?: string }
  | { kind: 'status'; status: number; body?: unknown; headers?: Record<string, string> }
  | { kind: 'errorEvent'; type?: string; message: string }
  | { kind: 'cut'; text: string }
  | { kind: 'hold'; text: string };

export interface AiDouble {
  url: string;
  requests: DoubleRequest[];
  enqueue(...replies: DoubleReply[]): void;
  close(): Promise<void>;
}

export function startAiDouble(): Promise<AiDouble>;
