// Every write the interface starts, against a host whose saves fail: each one
// reports the host's message (or leaves it to the save notice), claims nothing
// that is not stored, and is saved whole once the host takes writes again.
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';

type Msg = { cmd: string; args: Record<string, unknown> };
type W = { webkit?: unknown };

const DISK_FULL = 'cannot write vantrel-store.enc.tmp-Xk2p9a: No space left on device';

let failing: string | null = null;
let onDisk: string | null = null;

beforeEach(() => {
  failing = null;
  onDisk = null;
  (globalThis as W).webkit = {
    messageHandlers: {
      vantrel: {
        postMessage: async (m: Msg) => {
          switch (m.cmd) {
            case 'store_load':
              return { ok: onDisk };
            case 'store_save':
              if (failing) return { err: failing };
              onDisk = String(m.args.json);
              return { ok: null };
            case 'dialog:save':
              return { ok: '/home/ada/vantrel-backup-20260201.vantrel' };
            default:
              return { ok: null };
          }
        },
      },
    },
  };
  vi.spyOn(console, 'error').mockImplementation(() => {});
});

afterEach(() => {
  delete (globalThis as W).webkit;
  vi.restoreAllMocks();
  vi.resetModules();
});

async function app() {
  const data = await import('../data/cache');
  await data.ready();
  const ops = await import('../features/transactions/ops');
  const bulk = await import('../features/bulk-edit/bulk');
  const row = await import('../features/transactions/row');
  const backup = await import('./backupDeps');
  const onboarding = await import('./onboarding/store');
  const answers = await import('./onboarding/answers');
  const stored = () => (onDisk ? JSON.parse(onDisk).data : null);
  const rows = async () => (await data.provider.transactions.list()).map(row.toRow);
  const add = (merchant: string) =>
    ops.logTransaction({ date: '2026-01-05', merchant, amountUsd: 5, code: 'f', icon: 'coffee', priceUsd: 90_000 });
  return { data, ops, bulk, backup, onboarding, answers, stored, rows, add };
}

type App = Awaited<ReturnType<typeof app>>;

const writers: Array<{
  name: string;
  setup?: (a: App) => Promise<unknown>;
  /** Runs the write with the host failing; returns what the screen would show. */
  act: (a: App, ctx: unknown) => Promise<string | null>;
  /** What is in memory afterwards, for the screens. */
  check: (a: App) => Promise<void>;
}> = [
  {
    name: 'a new transaction',
    act: async (a) => (await a.add('Cafe')).error,
    check: async (a) => expect(await a.data.provider.transactions.list()).toEqual([]),
  },
  {
    name: 'a bulk apply',
    setup: async (a) => {
      await a.add('Tuition A');
      await a.add('Tuition B');
    },
    act: async (a) => (await a.bulk.applyBulk(await a.rows(), { code: 'n' })).error,
    check: async (a) => expect((await a.rows()).map((r) => r.code)).toEqual(['f', 'f']),
  },
  {
    name: 'an undo',
    setup: async (a) => {
      await a.add('Tuition A');
      return a.bulk.applyBulk(await a.rows(), { code: 'n' });
    },
    act: async (_a, applied) => (await (applied as { undo: () => Promise<{ error: string | null }> }).undo()).error,
    check: async (a) => expect((await a.rows()).map((r) => r.code)).toEqual(['n']),
  },
  {
    name: 'an account',
    act: async (a) =>
      (await a.data.createAccount({ name: 'Ally', type: 'Savings', balanceUsd: 10, isLiability: false })).error,
    check: async (a) => expect(await a.data.provider.accounts.list()).toEqual([]),
  },
  {
    name: 'the onboarding answers',
    act: async (a) => {
      const saver = a.onboarding.createPageSaver();
      return (await saver.save({ ...a.answers.initialAnswers(), name: 'Ada' }, true)).error;
    },
    check: async (a) =>
      expect(await a.data.provider.settings.get()).toMatchObject({ displayName: '', onboardingCompleted: false }),
  },
  {
    // The backup file is written either way; its time stays pending and the save notice shows.
    name: 'the time of the last backup',
    act: async (a) => {
      expect(await a.backup.runExportBackup('correct horse')).toBe(true);
      return null;
    },
    check: async (a) => expect((await a.data.provider.settings.get()).lastBackupAt).toEqual(expect.any(String)),
  },
];

describe('writes while the host cannot save', () => {
  for (const w of writers) {
    it(`${w.name}: reported, not claimed, and saved whole afterwards`, async () => {
      const a = await app();
      const ctx = w.setup ? await w.setup(a) : undefined;
      await a.data.provider.saveNow();
      failing = DISK_FULL;
      const shown = await w.act(a, ctx);
      if (shown !== null) expect(shown).toBe(DISK_FULL);
      await w.check(a);
      // the frame's notice has the host's message until a save succeeds
      expect(a.data.provider.saveStatus().error).toBe(DISK_FULL);

      failing = null;
      await a.data.provider.saveNow();
      expect(a.data.provider.saveStatus().error).toBeNull();
      expect(a.stored()).toEqual(JSON.parse(JSON.stringify((await a.data.provider.exportAll()).data)));
    });
  }
});
