import { describe, expect, it } from 'vitest';
import type { Snapshot } from '../../data/snapshots';
import { ageText, groupByDay, restoreQuestion, sizeText, snapshotsRowText, whenText } from './snapshotRules';

// Local times, so that days are the machine's days whatever its zone.
const at = (d: number, h: number, m = 0) => new Date(2026, 11, d, h, m).getTime();
const snap = (time: number, over: Partial<Snapshot> = {}): Snapshot => ({
  id: new Date(time).toISOString(),
  time: new Date(time).toISOString(),
  size: 2_400_000,
  kind: 'auto',
  readable: true,
  transactions: 1234,
  ...over,
});
const NOW = at(16, 15, 30);

describe('snapshot texts', () => {
  it.each([
    [at(16, 15, 29) + 30_000, 'just now'],
    [at(16, 15, 29), '1 minute ago'],
    [at(16, 14, 48), '42 minutes ago'],
    [at(16, 14, 30), '1 hour ago'],
    [at(16, 1, 0), '14 hours ago'],
    [at(15, 23, 0), 'yesterday'],
    [at(15, 3, 0), 'yesterday'],
    [at(12, 9, 0), '4 days ago'],
  ])('age of %s', (time, text) => {
    expect(ageText(time, NOW)).toBe(text);
  });

  it('row: the newest age, a skipped snapshot or a listing failure, in that order of weight', () => {
    const list = { snapshots: [snap(at(16, 15, 0)), snap(at(16, 14, 0))], problem: null };
    expect(snapshotsRowText(list, null, NOW)).toEqual({ sub: 'Latest 30 minutes ago · 2 snapshots kept' });
    expect(snapshotsRowText({ snapshots: [], problem: null }, null, NOW).sub).toBe(
      'None yet — Vantrel keeps one each hour you make changes',
    );
    expect(snapshotsRowText({ ...list, problem: 'cannot write: No space left on device' }, null, NOW)).toEqual({
      sub: 'The latest snapshot could not be written (cannot write: No space left on device). Free some disk space; Vantrel tries again at your next change.',
      tone: 'error',
    });
    expect(snapshotsRowText(null, 'The key that unlocks your Vantrel data is missing.', NOW).tone).toBe('error');
  });

  it('groups by local day, newest first, and names today and yesterday', () => {
    const groups = groupByDay([snap(at(16, 15)), snap(at(16, 0, 5)), snap(at(15, 23, 55)), snap(at(14, 23))], NOW);
    expect(groups.map((g) => [g.label, g.snapshots.length])).toEqual([
      ['Today', 2],
      ['Yesterday', 1],
      ['Monday, December 14', 1],
    ]);
  });

  it('the confirmation says what is replaced, by what, and that it can be undone', () => {
    const q = restoreQuestion(snap(at(15, 9, 5), { transactions: 1 }), 40_210, NOW);
    expect(q.title).toMatch(/^Restore the snapshot from yesterday at 9:05\sAM\?$/);
    expect(q.text).toBe(
      'This replaces everything currently in Vantrel on this machine — 40,210 transactions, your goals, ' +
        "accounts, wallet and settings — with the snapshot's 1 transaction. Your current data is kept as a snapshot " +
        'first, so you can undo this here.',
    );
    expect(whenText(snap(at(10, 18, 0)), NOW)).toMatch(/^Thursday, December 10 at 6:00\sPM$/);
  });

  it.each([
    [2_400_000, '2.4 MB'],
    [310_400, '310 KB'],
    [28, '1 KB'],
  ])('size %i → %s', (bytes, text) => {
    expect(sizeText(bytes)).toBe(text);
  });
});
