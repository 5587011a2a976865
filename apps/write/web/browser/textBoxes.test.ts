// A text box in Chromium with the fake bridge: its text is edited in its own
// editor, the typing goes to the native side as text commands for the text
// box's paragraph, and a right click on the box selects the drawing.
import { mkdirSync } from 'node:fs';
import { resolve } from 'node:path';
import { describe, expect, it } from 'vitest';
import type { DocumentData, JsonObject } from '../src/write/model/types';
import { para, textBox } from '../tests/fixtures/documents';
import { builtInStyles } from '../tests/fixtures/styles';
import { installFakeBridge, type FakeBridgeConfig } from './fakeBridge';
import { commandsSince, patience, sentCommands, useBrowser } from './harness';

const chromium = useBrowser();
const output = resolve(import.meta.dirname, '..', 'test-output');

const doc: DocumentData = {
  styles: builtInStyles,
  body: [
    {
      kind: 'paragraph',
      value: {
        id: 1,
        inlines: [
          { kind: 'run', value: { text: 'Before the box ' } },
          { kind: 'drawing', value: textBox as unknown as JsonObject },
        ],
      },
    },
    para(2, 'After the box'),
  ],
};

describe('text boxes', () => {
  it('take typing in their own editor and send it for their paragraph', async () => {
    const page = await chromium.browser().context.newPage();
    await page.setViewportSize({ width: 1200, height: 800 });
    const config: FakeBridgeConfig = { label: 'main', document: doc };
    await page.addInitScript(installFakeBridge, config);
    await page.goto(chromium.url());
    const box = page.getByTestId('drawing-text');
    await expect.poll(() => box.textContent(), patience).toBe('Inside the box');
    const before = (await sentCommands(page)).length;
    await box.locator('p').click();
    await page.keyboard.press('End');
    await page.keyboard.type('!');
    expect(await commandsSince(page, before, 1)).toEqual([
      expect.objectContaining({ type: 'insertText', block: 41, offset: 14, text: '!' }),
    ]);
    expect(await box.textContent()).toBe('Inside the box!');
    // The main editor's own text is untouched by typing in the box.
    expect(await page.locator('p', { hasText: 'After the box' }).count()).toBe(1);

    // A right click on the box's frame selects the drawing and opens the menu.
    const wrap = page.locator('.drawing-wrap');
    await page.keyboard.press('Escape');
    await expect.poll(() => wrap.getAttribute('class'), patience).toContain('selected');
    await wrap.click({ button: 'right', position: { x: 2, y: 2 } });
    await expect
      .poll(() => page.getByRole('menu', { name: 'Editor' }).isVisible(), patience)
      .toBe(true);
    expect(await wrap.getAttribute('class')).toContain('selected');
    mkdirSync(output, { recursive: true });
    await page.screenshot({ path: resolve(output, 'text-box-menu.png') });
    await page.close();
  });
});
