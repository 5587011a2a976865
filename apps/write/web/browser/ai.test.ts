// The AI assistant in Chromium with the fake bridge, talking to the local
// double of the services: the pane and its shortcut, the settings form and
// where the key goes, rewriting a selection, a drafted table, stopping, and
// the text of each error; screenshots in English and German.
import { mkdirSync } from 'node:fs';
import { resolve } from 'node:path';
import type { Page } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { installFakeBridge, type FakeBridgeConfig } from './fakeBridge';
import { reportDocument } from './reportDocument';
import {
  calls,
  commandsSince,
  patience,
  selectParagraph,
  sentCommands,
  useBrowser,
} from './harness';
import { startAiDouble, type AiDouble } from './aiDouble.mjs';
import en from '../src/app/locales/en';
import type { DocumentData } from '../src/write/model/types';
import { para } from '../tests/fixtures/documents';

const chromium = useBrowser();
const output = resolve(import.meta.dirname, '..', 'test-output');
let double: AiDouble;
beforeAll(async () => {
  double = await startAiDouble();
  mkdirSync(output, { recursive: true });
});
afterAll(() => double.close());

/** The English text of a key with its parameters. */
const text = (key: string, params: Record<string, string | number> = {}) =>
  Object.entries(params).reduce((s, [k, v]) => s.replaceAll(`{${k}}`, String(v)), en[key]!);

async function open(
  language: 'en' | 'de',
  settings: Record<string, unknown> | null,
  document: DocumentData = reportDocument,
): Promise<Page> {
  const page = await chromium.browser().context.newPage();
  await page.setViewportSize({ width: 1300, height: 800 });
  await page.addInitScript(
    ([id, stored]) => {
      localStorage.setItem('fennory.locale', id as string);
      if (stored) localStorage.setItem('fennory.ai.settings', stored as string);
      (window as { __FENNORY_FORCE_COMPACT__?: unknown }).__FENNORY_FORCE_COMPACT__ = false;
    },
    [language, settings ? JSON.stringify(settings) : null],
  );
  const config: FakeBridgeConfig = { label: 'main', document };
  await page.addInitScript(installFakeBridge, config);
  await page.goto(chromium.url());
  await expect.poll(() => page.locator('p', { hasText: 'Sales grew' }).count(), patience).toBe(1);
  return page;
}

const onWithDouble = () => ({
  enabled: true,
  provider: 'openai',
  baseUrls: { openai: double.url + '/openai/v1' },
  models: { openai: 'double-model' },
});

async function openPane(page: Page): Promise<void> {
  await page.locator('p', { hasText: 'Sales grew' }).click();
  await page.keyboard.press('Control+Shift+A');
  await expect.poll(() => page.getByTestId('ai-pane').count(), patience).toBe(1);
}

describe('the AI pane', () => {
  it('opens with Ctrl+Shift+A from the document; while off only the settings are offered', async () => {
    const page = await open('en', null);
    await openPane(page);
    const pane = page.getByTestId('ai-pane');
    expect(await pane.getByTestId('ai-setup').textContent()).toContain(text('ai.pane.off'));
    const actions = pane.getByRole('group', { name: text('ai.pane.actions') }).getByRole('button');
    expect(await actions.count()).toBeGreaterThan(10);
    for (const button of await actions.all()) expect(await button.isDisabled()).toBe(true);
    expect(await page.getByTestId('ai-ribbon-button').getAttribute('aria-pressed')).toBe('true');
    expect(await page.getByTestId('ai-status-button').count()).toBe(0);
    await page.screenshot({ path: resolve(output, 'ai-pane-off.png') });
    // The backstage's Options… opens the dialog through the window event; Escape closes it.
    await page.evaluate(() => window.dispatchEvent(new Event('fennory:open-settings')));
    await expect.poll(() => page.getByTestId('settings-dialog').count(), patience).toBe(1);
    await page.getByRole('tab', { name: text('settings.language') }).click();
    expect(await page.getByRole('listbox', { name: text('language.label') }).count()).toBe(1);
    // The search finds German by its English name; Enter picks it and the interface follows.
    await page.getByRole('searchbox', { name: text('language.search') }).fill('germ');
    await page.keyboard.press('Enter');
    await expect
      .poll(() => page.getByTestId('settings-dialog').locator('h2').textContent(), patience)
      .toBe('Optionen');
    await page.getByRole('searchbox').fill('');
    await page.getByRole('option', { name: /^English/ }).click();
    await expect
      .poll(() => page.getByTestId('settings-dialog').locator('h2').textContent(), patience)
      .toBe(text('settings.title'));
    await page.keyboard.press('Escape');
    await expect.poll(() => page.getByTestId('settings-dialog').count(), patience).toBe(0);
    // It opens on the AI page again; its General page hands over to the word processor's options.
    await page.evaluate(() => window.dispatchEvent(new Event('fennory:open-settings')));
    expect(await page.getByTestId('ai-settings').count()).toBe(1);
    await page.getByRole('tab', { name: text('settings.general') }).click();
    await page.getByRole('button', { name: text('settings.appOptions') }).click();
    await expect.poll(() => page.getByTestId('write-options').count(), patience).toBe(1);
    expect(await page.getByTestId('settings-dialog').count()).toBe(0);
    await page.keyboard.press('Escape');
    await page.keyboard.press('Control+Shift+A');
    await expect.poll(() => pane.count(), patience).toBe(0);
    await page.close();
  });

  it('saves the settings with the key in the secret store only and allows the provider origins', async () => {
    const page = await open('en', null);
    await openPane(page);
    await page.getByRole('button', { name: text('ai.pane.openSettings') }).click();
    const form = page.getByTestId('ai-settings');
    await form.getByLabel(text('ai.settings.enable')).check();
    await form.getByLabel(text('ai.settings.provider')).selectOption('openai');
    await form
      .getByLabel(text('ai.settings.baseUrl'), { exact: true })
      .fill(double.url + '/openai/v1');
    await form
      .getByLabel(text('ai.settings.model'))
      .first()
      .selectOption({ label: text('ai.settings.modelOther') });
    await form.getByLabel(text('ai.settings.modelId')).fill('double-model');
    await form.getByLabel(text('ai.settings.key')).fill('  sk-secret  ');
    expect(await page.getByTestId('ai-settings-origin').textContent()).toBe(
      text('ai.settings.contactsDesktop', { origin: double.url }),
    );
    await form.getByRole('button', { name: text('ai.settings.test') }).click();
    await expect
      .poll(() => page.getByTestId('ai-settings-result').textContent(), patience)
      .toBe('Connected: 2 models listed. double-model answers.');
    await page.screenshot({ path: resolve(output, 'ai-settings.png') });
    await form.getByRole('button', { name: text('ai.settings.save') }).click();
    await expect.poll(() => page.getByTestId('settings-dialog').count(), patience).toBe(0);
    const stored = await page.evaluate(() => localStorage.getItem('fennory.ai.settings') ?? '');
    expect(JSON.parse(stored)).toMatchObject({
      enabled: true,
      provider: 'openai',
      models: { openai: 'double-model' },
    });
    const all = await page.evaluate(() => JSON.stringify({ ...localStorage }));
    expect(all).not.toContain('sk-secret');
    const recorded = await calls(page);
    expect(recorded.find((c) => c.command === 'connector_secret_set')?.args).toEqual({
      id: 'fennory-ai-openai',
      secret: 'sk-secret',
    });
    // The policy is set whole: the chosen provider's origin only.
    expect(recorded.filter((c) => c.command === 'csp_allow_origins').map((c) => c.args)).toEqual([
      { origins: [double.url] },
    ]);
    // The test sent the typed key; the key is never shown again.
    expect(double.requests.at(-1)?.headers.authorization).toBe('Bearer sk-secret');
    // The pane stayed open behind the dialog.
    await page.getByRole('button', { name: text('ai.pane.settings') }).click();
    expect(
      await page.getByTestId('ai-settings').getByLabel(text('ai.settings.key')).inputValue(),
    ).toBe('');
    await page.close();
  });

  it('rewrites the selection and replaces exactly it', async () => {
    const page = await open('en', onWithDouble());
    await openPane(page);
    await selectParagraph(page, 'Sales grew');
    const start = (await sentCommands(page)).length;
    double.enqueue({ kind: 'text', text: '**Sales rose** in all regions, led by the north.' });
    await page.getByRole('button', { name: text('ai.write.rewrite'), exact: true }).click();
    const turn = page.getByTestId('ai-turn');
    await expect.poll(() => turn.getAttribute('data-status'), patience).toBe('done');
    const sent = double.requests.at(-1)!.body as { messages: { content: string }[] };
    expect(sent.messages.at(-1)!.content).toContain(
      '<selection>\nSales grew in every region this quarter, led by the north.\n</selection>',
    );
    await turn.getByRole('button', { name: text('ai.write.replace') }).click();
    await expect
      .poll(() => page.locator('p', { hasText: 'Sales rose in all regions' }).count(), patience)
      .toBe(1);
    expect(await page.locator('p', { hasText: 'Sales grew' }).count()).toBe(0);
    expect(await turn.getByTestId('ai-applied').textContent()).toBe(text('ai.write.replaced'));
    // One command, as small as the change.
    expect(await commandsSince(page, start, 1)).toEqual([
      { type: 'replaceText', block: 3, from: 6, to: 39, text: 'rose in all regions' },
    ]);
    await page.screenshot({ path: resolve(output, 'ai-pane-rewrite.png') });
    await page.close();
  });

  it('replaces the current selection when the answered text was edited meanwhile', async () => {
    const page = await open('en', onWithDouble());
    await openPane(page);
    await selectParagraph(page, 'Sales grew');
    double.enqueue({ kind: 'text', text: 'New words.' });
    await page.getByRole('button', { name: text('ai.write.shorten'), exact: true }).click();
    const turn = page.getByTestId('ai-turn');
    await expect.poll(() => turn.getAttribute('data-status'), patience).toBe('done');
    await page.locator('p', { hasText: 'Sales grew' }).click();
    await page.keyboard.press('Home');
    await page.keyboard.type('Edited: ');
    await selectParagraph(page, 'We expect');
    await turn.getByRole('button', { name: text('ai.write.replace') }).click();
    const editor = page.getByTestId('editor');
    await expect
      .poll(() => editor.locator('p', { hasText: 'New words.' }).count(), patience)
      .toBe(1);
    expect(await editor.locator('p', { hasText: 'We expect' }).count()).toBe(0);
    expect(await editor.locator('p', { hasText: 'Edited: Sales grew' }).count()).toBe(1);
    await page.close();
  });

  it('turns the selection into a table and inserts it after the paragraph', async () => {
    const page = await open('de', onWithDouble());
    await openPane(page);
    await selectParagraph(page, 'We expect');
    const start = (await sentCommands(page)).length;
    double.enqueue({
      kind: 'tool',
      name: 'insert_table',
      input: {
        header: true,
        rows: [
          ['Region', 'Growth', 'Note'],
          ['North', '5%'],
          ['South', '3%', 'steady'],
        ],
      },
    });
    await page.getByRole('button', { name: 'Tabelle daraus machen' }).click();
    const turn = page.getByTestId('ai-turn');
    await expect.poll(() => turn.getAttribute('data-status'), patience).toBe('done');
    expect(await turn.getByTestId('ai-table-preview').locator('tr').count()).toBe(3);
    await turn.getByRole('button', { name: 'Tabelle einfügen' }).click();
    await expect.poll(() => page.locator('.ProseMirror table tr').count(), patience).toBe(3);
    expect(await page.locator('.ProseMirror table tr').nth(1).locator('td').count()).toBe(3);
    expect(await page.locator('.ProseMirror table tr').first().locator('strong').count()).toBe(3);
    expect(await turn.getByTestId('ai-applied').textContent()).toBe('Tabelle mit 3 × 3 eingefügt.');
    const commands = await commandsSince(page, start, 1);
    expect(JSON.stringify(commands)).toContain('Region');
    await page.screenshot({ path: resolve(output, 'ai-pane-table-de.png') });
    await page.getByRole('button', { name: 'KI-Optionen' }).click();
    await expect.poll(() => page.getByTestId('ai-settings').count(), patience).toBe(1);
    await page.screenshot({ path: resolve(output, 'ai-settings-de.png') });
    await page.close();
  });

  it('drafts a section from the typed input and inserts its headings and paragraphs', async () => {
    const page = await open('en', onWithDouble());
    await openPane(page);
    await page.locator('p', { hasText: 'Sales grew' }).click();
    await page.getByRole('button', { name: text('ai.write.draft') }).click();
    const prompt = page.getByRole('textbox', { name: text('ai.pane.prompt') });
    expect(await prompt.getAttribute('placeholder')).toBe(text('ai.write.draftPlaceholder'));
    await prompt.fill('risks');
    double.enqueue({
      kind: 'tool',
      name: 'insert_draft',
      input: {
        blocks: [
          { kind: 'heading', level: 2, text: 'Risks' },
          { kind: 'paragraph', level: 0, text: 'Supply may tighten.' },
        ],
      },
    });
    await page.keyboard.press('Enter');
    const turn = page.getByTestId('ai-turn');
    await expect.poll(() => turn.getAttribute('data-status'), patience).toBe('done');
    expect(await turn.locator('strong').first().textContent()).toBe('Draft a section…: risks');
    await turn.getByRole('button', { name: text('ai.write.insertDraft') }).click();
    const editor = page.getByTestId('editor');
    await expect.poll(() => editor.locator('h2', { hasText: 'Risks' }).count(), patience).toBe(1);
    // After the paragraph that held the cursor, before the next heading.
    const texts = await editor.locator('h1, h2, p').allTextContents();
    const at = texts.indexOf('Risks');
    expect(texts.slice(at - 1, at + 3)).toEqual([
      'Sales grew in every region this quarter, led by the north.',
      'Risks',
      'Supply may tighten.',
      'Outlook',
    ]);
    await page.close();
  });

  it('stops a running request and keeps what came', async () => {
    const page = await open('en', onWithDouble());
    await openPane(page);
    double.enqueue({ kind: 'hold', text: 'The first words of a long answer' });
    await page.getByRole('textbox', { name: text('ai.pane.prompt') }).fill('Tell me a story');
    await page.keyboard.press('Enter');
    const turn = page.getByTestId('ai-turn');
    await expect.poll(() => turn.textContent(), patience).toContain('The first words');
    await expect
      .poll(() => page.getByTestId('ai-status-button').textContent(), patience)
      .toBe(text('ai.status.running', { provider: '127.0.0.1:' + new URL(double.url).port }));
    await page.getByRole('button', { name: text('ai.pane.stop') }).click();
    await expect.poll(() => turn.getAttribute('data-status'), patience).toBe('stopped');
    expect(await turn.textContent()).toContain(text('ai.pane.stopped'));
    expect(await turn.textContent()).toContain('The first words');
    await page.close();
  });

  it('warns in amber that a large whole document goes with every request', async () => {
    const long = { ...reportDocument, body: [...reportDocument.body, para(6, 'x'.repeat(60000))] };
    const page = await open('en', onWithDouble(), long);
    await openPane(page);
    await page.getByLabel(text('ai.pane.includeDocument')).check();
    const note = page.getByTestId('ai-doc-note');
    expect(await note.getAttribute('class')).toBe('fny-ai-amber');
    expect(await note.textContent()).toContain('about 15');
    await page.close();
  });

  it('shows the text of each error', async () => {
    const page = await open('en', onWithDouble());
    await openPane(page);
    const cases: [Parameters<AiDouble['enqueue']>[0], string][] = [
      [{ kind: 'status', status: 401 }, text('ai.err.auth')],
      [{ kind: 'status', status: 404 }, text('ai.err.notFound')],
      [
        { kind: 'status', status: 429, headers: { 'retry-after': '20' } },
        text('ai.err.rateLimit') + ' ' + text('ai.err.retryIn', { seconds: 20 }),
      ],
      [{ kind: 'status', status: 503 }, text('ai.err.overloaded')],
      [{ kind: 'status', status: 529 }, text('ai.err.overloaded')],
      [{ kind: 'status', status: 500 }, text('ai.err.server')],
      [{ kind: 'status', status: 400 }, text('ai.err.invalid')],
      [{ kind: 'cut', text: 'Half' }, text('ai.err.network')],
      [{ kind: 'errorEvent', message: 'boom' }, text('ai.err.server')],
    ];
    const prompt = page.getByRole('textbox', { name: text('ai.pane.prompt') });
    for (const [i, [reply, shown]] of cases.entries()) {
      double.enqueue(reply);
      await prompt.fill('Question ' + i);
      await page.keyboard.press('Enter');
      const turn = page.getByTestId('ai-turn').nth(i);
      await expect.poll(() => turn.getAttribute('data-status'), patience).toBe('error');
      expect((await turn.getByTestId('ai-error').textContent())!.startsWith(shown)).toBe(true);
    }
    await page.screenshot({ path: resolve(output, 'ai-pane-errors.png') });
    await page.close();
  });
});
