// A conversation as a Markdown file, and how it leaves the page.
import type { AiTurn } from '../../app/ai/assistant';
import { invoke } from '../../app/bridge';
import type { Translate } from '../../app/i18n/translator';
import { APP_NAME } from './adapter';

const pad = (n: number) => String(n).padStart(2, '0');
export const localDate = (d: Date) =>
  `${d.getFullYear()}-${pad(d.getMonth() + 1)}-${pad(d.getDate())}`;

export const exportName = (d: Date) => `ai-conversation-${localDate(d)}.md`;

/** A structured value as JSON in a fence longer than any backtick run inside it. */
function fenced(value: unknown): string {
  const json = JSON.stringify(value, null, 2) ?? 'null';
  const longest = Math.max(0, ...[...json.matchAll(/`+/g)].map((m) => m[0].length));
  const fence = '`'.repeat(Math.max(3, longest + 1));
  return `${fence}json\n${json}\n${fence}`;
}

export function conversationMarkdown(
  turns: AiTurn[],
  provider: string,
  date: Date,
  t: Translate,
): string {
  const day = localDate(date);
  const items: string[] = [
    '# ' + t('ai.export.title', { app: APP_NAME }),
    [
      t('ai.export.date', { date: day }),
      t('ai.export.provider', { provider }),
      t('ai.export.turns', { count: turns.length }),
    ].join(' · '),
  ];
  turns.forEach((turn, i) => {
    items.push(`## ${i + 1}. ${turn.prompt.replace(/\s*(\r\n|\r|\n)\s*/g, ' ')}`);
    items.push(`*${turn.contextLabel}*`);
    const facts: string[] = [];
    if (turn.model) facts.push(t('ai.export.model', { model: turn.model }));
    if (turn.effort) facts.push(t('ai.export.reasoning', { level: t('ai.effort.' + turn.effort) }));
    const u = turn.usage;
    if (u.input || u.output) {
      let tokens = t('ai.export.tokens', { input: u.input, output: u.output });
      if (u.cacheRead || u.cacheWrite)
        tokens += ' (' + t('ai.export.cache', { read: u.cacheRead, write: u.cacheWrite }) + ')';
      facts.push(tokens);
    }
    if (facts.length) items.push(facts.join(' · '));
    for (const name of turn.images ?? []) items.push('> ' + t('ai.export.picture', { name }));
    items.push(`**${t('ai.export.you')}**`);
    items.push(
      turn.prompt
        .split(/\r\n|\r|\n/)
        .map((line) => '> ' + line)
        .join('\n'),
    );
    items.push(`**${t('ai.export.assistant')}**`);
    const structured = turn.action.tool && turn.status === 'done';
    items.push(structured ? fenced(turn.value) : turn.text.trim());
    if (turn.status === 'stopped') items.push(`*${t('ai.pane.stopped')}*`);
    if (turn.error)
      items.push(
        `**${t('ai.export.error')}** ${turn.error}${turn.errorDetail ? ` (${turn.errorDetail})` : ''}`,
      );
    if (turn.applied) items.push(`*${turn.applied}*`);
  });
  return (
    items
      .map((item) => item + '\n\n')
      .join('')
      .replace(/\n{3,}/g, '\n\n')
      .trimEnd() + '\n'
  );
}

function base64Utf8(text: string): string {
  let binary = '';
  for (const byte of new TextEncoder().encode(text)) binary += String.fromCharCode(byte);
  return btoa(binary);
}

/** Saves through the shell when it can, else downloads; true when saved. */
export async function saveMarkdown(name: string, text: string): Promise<boolean> {
  try {
    const saved = await invoke<unknown>('export_file', {
      suggestedName: name,
      bytesBase64: base64Utf8(text),
      filterName: 'Markdown',
      extension: 'md',
    });
    return saved !== null;
  } catch {
    const url = URL.createObjectURL(new Blob([text], { type: 'text/markdown;charset=utf-8' }));
    const link = document.createElement('a');
    link.href = url;
    link.download = name;
    document.body.append(link);
    link.click();
    link.remove();
    setTimeout(() => URL.revokeObjectURL(url), 0);
    return true;
  }
}
