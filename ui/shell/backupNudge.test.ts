import { describe, expect, it } from 'vitest';
import { emptyData } from '../data/schema';
import { needsBackup, nudgeDismissed, NUDGE_QUIET_MS } from './backupNudge';

const NOW = Date.parse('2026-12-14T12:00:00.000Z');

describe('backup reminder', () => {
  it.each([
    [null, false],
    ['', false],
    ['not a number', false],
    [String(NOW - 1000), true],
    [String(NOW - NUDGE_QUIET_MS + 1), true],
    [String(NOW - NUDGE_QUIET_MS), false],
  ])('dismissal %j counts as dismissed: %s', (stored, want) => {
    expect(nudgeDismissed(stored, NOW)).toBe(want);
  });

  it('asks only when the Document holds something and the last backup is missing or 30 days old', () => {
    const d = emptyData('2026-01-01T00:00:00.000Z');
    expect(needsBackup(d, NOW)).toBe(false);
    d.wallet = { ...d.wallet, mode: 'manual', balanceBtc: 0.1 };
    expect(needsBackup(d, NOW)).toBe(true);
    d.settings = { ...d.settings, lastBackupAt: new Date(NOW - 86_400_000).toISOString() };
    expect(needsBackup(d, NOW)).toBe(false);
    d.settings = { ...d.settings, lastBackupAt: new Date(NOW - NUDGE_QUIET_MS).toISOString() };
    expect(needsBackup(d, NOW)).toBe(true);
  });
});
