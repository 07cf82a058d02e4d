import { afterEach, describe, expect, it } from 'vitest';
import { setNow } from '../data/clock';
import { backupFileName, importBackup, passphraseProblem, type BackupDeps } from './backup';

afterEach(() => setNow(null));

describe('backup rules', () => {
  it('proposes vantrel-backup- with the local date as YYYYMMDD', () => {
    setNow(new Date(2026, 2, 5, 23, 30));
    expect(backupFileName()).toBe('vantrel-backup-20260305.vantrel');
  });

  it.each([
    ['1234567', undefined, 'Passphrase must be at least 8 characters.'],
    ['12345678', undefined, null],
    ['', undefined, 'Passphrase must be at least 8 characters.'],
    ['12345678', '12345679', "Passphrases don't match."],
    ['1234567', '1234567', 'Passphrase must be at least 8 characters.'],
    ['correct horse', 'correct horse', null],
  ])('passphrase %j / confirm %j → %j', (p, c, want) => {
    expect(passphraseProblem(p, c)).toBe(want);
  });
});

describe('restoring a backup', () => {
  function deps(text: string, snapshotFails?: string) {
    const calls: string[] = [];
    const d: BackupDeps = {
      saveFileDialog: async () => null,
      openFileDialog: async () => '/b.vantrel',
      invoke: async () => text,
      exportAll: () => ({}),
      importAll: async () => {
        calls.push('import');
        return { transactions: 0, goals: 0, accounts: 0 };
      },
      keepSnapshot: async () => {
        if (snapshotFails) throw snapshotFails;
        calls.push('keep snapshot');
      },
      setAsideStored: async () => {
        calls.push('set aside');
        return '/data/vantrel-store.enc.unreadable-20260201-120000';
      },
      patchSettings: async () => {},
      nowIso: () => '2026-02-01T12:00:00.000Z',
    };
    return { d, calls };
  }
  const good = JSON.stringify({ format: 'vantrel-store', version: 2, exportedAt: 'x', data: {} });

  it('sets the unreadable file aside only once the backup is read, then restores', async () => {
    const { d, calls } = deps(good);
    expect(await importBackup(d, 'correct horse', { replaceUnreadable: true })).toMatchObject({
      keptAside: '/data/vantrel-store.enc.unreadable-20260201-120000',
    });
    expect(calls).toEqual(['set aside', 'import']);
  });

  it('sets nothing aside for a backup that cannot be restored, nor on a normal restore', async () => {
    const newer = deps(JSON.stringify({ format: 'vantrel-store', version: 9, exportedAt: 'x', data: {} }));
    await expect(importBackup(newer.d, 'correct horse', { replaceUnreadable: true })).rejects.toThrow('newer Vantrel');
    expect(newer.calls).toEqual([]);
    const plain = deps(good);
    expect(await importBackup(plain.d, 'correct horse')).toMatchObject({ keptAside: null });
    expect(plain.calls).toEqual(['keep snapshot', 'import']);
  });

  it('keeps the current data as a snapshot first, and restores nothing when it cannot', async () => {
    const full = deps(good, 'cannot write snapshots: No space left on device');
    await expect(importBackup(full.d, 'correct horse')).rejects.toThrow(
      'Nothing was restored: your current data could not be kept as a snapshot first (cannot write snapshots: No space left on device).',
    );
    expect(full.calls).toEqual([]);
  });
});
