import { describe, expect, it } from 'vitest';
import { AUTO_REFRESH_MS, refreshDue } from './refresh';

const NOW = Date.parse('2026-03-01T12:00:00.000Z');
const ago = (ms: number) => new Date(NOW - ms).toISOString();
const watched = (lastScanAt: string | null) => ({ mode: 'xpub' as const, xpub: 'zpub6r…', lastScanAt });

describe('automatic wallet refresh', () => {
  it.each([
    ['a scan an hour old', watched(ago(AUTO_REFRESH_MS)), null, true],
    ['a scan a minute younger', watched(ago(AUTO_REFRESH_MS - 60_000)), null, false],
    ['no scan time at all', watched(null), null, true],
    ['an unreadable scan time', watched('yesterday'), null, true],
    ['an attempt (failed) ten minutes ago', watched(ago(5 * AUTO_REFRESH_MS)), NOW - 600_000, false],
    ['an attempt an hour ago', watched(ago(5 * AUTO_REFRESH_MS)), NOW - AUTO_REFRESH_MS, true],
    ['a typed balance', { mode: 'manual' as const, xpub: null, lastScanAt: null }, null, false],
    ['no wallet', { mode: null, xpub: null, lastScanAt: null }, null, false],
  ])('%s → %s', (_name, wallet, attempt, due) => {
    expect(refreshDue(wallet, attempt, NOW)).toBe(due);
  });
});
