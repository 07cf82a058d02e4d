// Contact support in a real browser against the host stand-in: the form hands
// a filled-in message to the mail program through the opener.
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { mkdirSync } from 'node:fs';
import { fileURLToPath } from 'node:url';
import { emptyData } from '../data/schema';
import { startHarness, type Harness } from './harness';
import { hostAnswers, openedUrls, useHostStandIn } from './host';

const SHOTS = fileURLToPath(new URL('../../out/screenshots/', import.meta.url));

function state(): string {
  const data = emptyData('2025-12-14T10:00:00.000Z');
  Object.assign(data.settings, { onboardingCompleted: true, displayName: 'Ada' });
  return JSON.stringify({ format: 'vantrel-store', version: 2, exportedAt: data.meta.createdAt, data });
}

const config = { supportEmail: 'help@vantrel.example', productBase: 'https://vantrel.example' };

let h: Harness;
beforeAll(async () => {
  mkdirSync(SHOTS, { recursive: true });
  h = await startHarness();
});
afterAll(async () => {
  await h?.close();
});

describe('contact support', () => {
  it('opens a new mail message with the filled fields, and keeps the form when that fails', async () => {
    const { page } = await h.open('/support', { config, setup: (c) => useHostStandIn(c, { state: state() }) });
    const send = page.getByRole('button', { name: 'Send to support →' });
    await page.getByRole('button', { name: /^Report a bug/ }).waitFor();
    for (const width of [1280, 900, 700]) {
      await page.setViewportSize({ width, height: 820 });
      await page.screenshot({ path: `${SHOTS}support-${width}.png`, fullPage: true });
    }
    await page.setViewportSize({ width: 1280, height: 820 });

    await page.getByRole('button', { name: /^Share feedback/ }).click();
    await page.getByLabel('Subject').fill('Love the sats view & more');
    expect(await send.isDisabled()).toBe(true);
    await page.getByLabel('Tell us more').fill('Line one.\nLine two?');
    await page.getByLabel('How is this affecting your Vantrel experience?').fill('stacking toward 0.1 BTC');

    await hostAnswers(page, { openerFails: 'No application is registered as handling this file' });
    await send.click();
    await page
      .getByRole('alert')
      .getByText(/nothing was sent/)
      .waitFor();
    expect(await page.getByLabel('Subject').inputValue()).toBe('Love the sats view & more');
    await page.screenshot({ path: `${SHOTS}support-mail-failed.png` });

    await hostAnswers(page, { openerFails: null });
    await send.click();
    await page.getByText('Your message is ready in your mail app').waitFor();
    await page.screenshot({ path: `${SHOTS}support-ready.png` });
    const [url] = await openedUrls(page);
    const u = new URL(url!);
    expect(u.protocol).toBe('mailto:');
    expect(u.pathname).toBe('help@vantrel.example');
    expect([...u.searchParams.keys()]).toEqual(['subject', 'body']);
    expect(u.searchParams.get('subject')).toBe('Share feedback: Love the sats view & more');
    expect(u.searchParams.get('body')).toBe(
      'Type: Share feedback\r\n\r\nLine one.\r\nLine two?\r\n\r\nHow is this affecting your Vantrel experience?\r\nstacking toward 0.1 BTC',
    );

    await page.getByRole('button', { name: 'Send another' }).click();
    expect(await page.getByLabel('Subject').inputValue()).toBe('');
    await page.getByRole('button', { name: 'Open in mail app' }).click();
    await page.getByRole('button', { name: 'Browse Help & FAQ' }).click();
    await expect
      .poll(async () => (await openedUrls(page)).slice(1))
      .toEqual(['mailto:help@vantrel.example', 'https://vantrel.example/help']);
  });
});
