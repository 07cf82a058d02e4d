import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { setNow } from './clock';
import { toExport } from './envelope';
import { createProvider, type BackingStore, type StorageProvider } from './provider';
import { emptyData, type Document } from './schema';

// A backing store that records what it was given, for the provider's own rules.
function memoryBacking(stored?: Document) {
  const persisted: string[] = [];
  const erased: number[] = [];
  const backing: BackingStore = {
    kind: 'local-storage',
    load: async () => stored,
    persist: (doc) => {
      persisted.push(JSON.stringify(doc));
    },
    eraseBacking: async () => {
      erased.push(persisted.length);
    },
  };
  return { backing, persisted, erased };
}

let t = Date.parse('2026-01-01T00:00:00.000Z');
const tick = () => {
  t += 1000;
};
const at = () => new Date(t).toISOString();

let p: StorageProvider;
let mem: ReturnType<typeof memoryBacking>;
let calls: string[];

beforeEach(async () => {
  t = Date.parse('2026-01-01T00:00:00.000Z');
  setNow(() => t);
  mem = memoryBacking();
  p = createProvider(mem.backing);
  await p.init();
  calls = [];
  p.subscribe(() => calls.push('a'));
  p.subscribe(() => calls.push('b'));
});
afterEach(() => setNow(null));

const tx = { date: '2026-01-02', merchant: 'Cafe', amountUsd: 4.5, category: 'discretionary' };

describe('transactions', () => {
  it('creates with defaults, ignores other members, commits and notifies in order', async () => {
    const rec = await p.transactions.create({ ...tx, extra: 1 } as typeof tx);
    expect(rec).toEqual({
      id: expect.stringMatching(/^[0-9a-f-]{36}$/),
      ...tx,
      icon: 'cart',
      note: null,
      source: 'manual',
      btcPriceUsd: null,
      createdAt: at(),
      updatedAt: at(),
    });
    expect(calls).toEqual(['a', 'b']);
    expect(mem.persisted).toHaveLength(1);
    expect(await p.transactions.list()).toEqual([rec]);
  });

  it('creates and removes many as one commit each, and finds records by id afterwards', async () => {
    const before = await p.transactions.create(tx);
    calls = [];
    const made = await p.transactions.createMany([
      { ...tx, merchant: 'A' },
      { ...tx, merchant: 'B', icon: 'coffee', btcPriceUsd: 5 },
    ]);
    expect(made.map((r) => [r.merchant, r.icon, r.btcPriceUsd, r.createdAt])).toEqual([
      ['A', 'cart', null, at()],
      ['B', 'coffee', 5, at()],
    ]);
    expect([calls, mem.persisted.length]).toEqual([['a', 'b'], 2]);
    await p.transactions.update(made[1]!.id, { merchant: 'B2' });
    expect((await p.transactions.list()).map((r) => r.merchant)).toEqual(['Cafe', 'A', 'B2']);
    expect(await p.transactions.removeMany([made[0]!.id, made[1]!.id, 'gone'])).toBe(2);
    expect(await p.transactions.list()).toEqual([before]);
    expect(mem.persisted).toHaveLength(4);
    expect(await p.transactions.removeMany(['gone'])).toBe(0);
    expect(mem.persisted).toHaveLength(4);
  });

  it('updates by copying the patch and stamping updatedAt; the id never changes', async () => {
    const rec = await p.transactions.create(tx);
    tick();
    await p.transactions.update(rec.id, { merchant: 'Bakery', note: 'x', updatedAt: 'old', id: 'other' } as never);
    const [got] = await p.transactions.list();
    expect(got).toMatchObject({ id: rec.id, merchant: 'Bakery', note: 'x', createdAt: rec.createdAt, updatedAt: at() });
    // the record handed out before the change is left as it was
    expect(rec.merchant).toBe('Cafe');
  });

  it('finds records by id after removals, bank appends and a restore shift them', async () => {
    const a = await p.transactions.create({ ...tx, merchant: 'a' });
    const b = await p.transactions.create({ ...tx, merchant: 'b' });
    await p.transactions.update(b.id, { note: '1' });
    await p.transactions.remove(a.id);
    await p.transactions.update(b.id, { note: '2' });
    await p.transactions.upsertPlaid([
      {
        plaidTransactionId: 'k',
        plaidAccountId: 'x',
        date: '2026-01-01',
        merchant: 'k',
        amountUsd: 1,
        category: 'income',
        icon: 'cash',
      },
    ]);
    const c = await p.transactions.create({ ...tx, merchant: 'c' });
    const k = (await p.transactions.list())[1]!;
    await p.transactions.update(k.id, { note: 'k' });
    await p.transactions.update(c.id, { note: 'c' });
    expect((await p.transactions.list()).map((t) => `${t.merchant}:${t.note}`)).toEqual(['b:2', 'k:k', 'c:c']);
    await p.importAll((await p.exportAll()) as unknown);
    await p.transactions.update(c.id, { note: 'c2' });
    await expect(p.transactions.update(a.id, {})).rejects.toThrow('transaction not found');
    expect((await p.transactions.list()).map((t) => t.note)).toEqual(['2', 'k', 'c2']);
  });

  it('fails "transaction not found" without writing or notifying', async () => {
    await expect(p.transactions.update('nope', { merchant: 'x' })).rejects.toThrow(/^transaction not found$/);
    expect(mem.persisted).toHaveLength(0);
    expect(calls).toEqual([]);
  });

  it('removes, also when nothing matches', async () => {
    const rec = await p.transactions.create(tx);
    await p.transactions.remove('nope');
    await p.transactions.remove(rec.id);
    expect(await p.transactions.list()).toEqual([]);
    expect(mem.persisted).toHaveLength(3);
  });

  const bank = (id: string, over: object = {}) => ({
    plaidTransactionId: id,
    plaidAccountId: 'acc',
    date: '2026-01-03',
    merchant: 'Shop',
    amountUsd: 10,
    category: 'necessary',
    icon: 'bag',
    ...over,
  });

  it('upserts bank transactions once per bank key', async () => {
    expect(await p.transactions.upsertPlaid([bank('t1')])).toBe(1);
    calls = [];
    expect(await p.transactions.upsertPlaid([bank('t1'), bank('t2'), bank('t2'), bank('', {})])).toBe(1);
    expect(calls).toEqual(['a', 'b']);
    const list = await p.transactions.list();
    expect(list.map((x) => x.plaidTransactionId)).toEqual(['t1', 't2']);
    expect(list[1]).toMatchObject({ at: null, btcPriceUsd: null, note: null, source: 'plaid', icon: 'bag' });

    calls = [];
    const writes = mem.persisted.length;
    expect(await p.transactions.upsertPlaid([bank('t1'), bank('t2')])).toBe(0);
    expect(calls).toEqual([]);
    expect(mem.persisted).toHaveLength(writes);
  });

  it('updatePlaid changes only the bank fields, null included, and ignores unknown keys', async () => {
    await p.transactions.upsertPlaid([bank('t1', { at: '2026-01-03T10:00:00.000Z', btcPriceUsd: 90000 })]);
    const [rec] = await p.transactions.list();
    if (!rec) throw new Error('nothing stored');
    await p.transactions.update(rec.id, { category: 'wasteful', note: 'mine' });
    await p.transactions.updatePlaid('t1', {
      merchant: 'Shop Inc',
      at: null,
      category: 'income',
      icon: 'x',
      note: 'bank',
    } as never);
    const [got] = await p.transactions.list();
    expect(got).toMatchObject({
      merchant: 'Shop Inc',
      at: null,
      btcPriceUsd: 90000,
      category: 'wasteful',
      icon: 'bag',
      note: 'mine',
    });

    const writes = mem.persisted.length;
    await expect(p.transactions.updatePlaid('unknown', { merchant: 'y' })).resolves.toBeUndefined();
    expect(mem.persisted).toHaveLength(writes);
  });

  it('removes bank transactions by key, committing only when something went', async () => {
    await p.transactions.create(tx);
    await p.transactions.upsertPlaid([bank('t1'), bank('t2'), bank('t3')]);
    const writes = mem.persisted.length;
    expect(await p.transactions.removeByPlaidTxnIds(['zz'])).toBe(0);
    expect(mem.persisted).toHaveLength(writes);
    expect(await p.transactions.removeByPlaidTxnIds(['t1', 't3'])).toBe(2);
    expect((await p.transactions.list()).map((x) => x.plaidTransactionId)).toEqual([undefined, 't2']);
  });
});

describe('goals', () => {
  const goal = (name: string, over: object = {}) => ({ name, unit: 'btc', target: 1, ...over });

  it('makes the first goal primary and demotes others without touching their updatedAt', async () => {
    const g1 = await p.goals.create(goal('One'));
    expect(g1).toMatchObject({ isPrimary: true, type: 'custom', saved: 0, monthly: 0 });
    tick();
    const g2 = await p.goals.create(goal('Two'));
    expect(g2.isPrimary).toBe(false);
    tick();
    const g3 = await p.goals.create(goal('Three', { isPrimary: true }));
    const list = await p.goals.list();
    expect(list.map((g) => g.isPrimary)).toEqual([false, false, true]);
    expect(list[0]!.updatedAt).toBe(g1.updatedAt);
    expect(list[2]!.id).toBe(g3.id);
  });

  it('setPrimary stamps only the goals whose flag changes; an unknown id leaves none primary', async () => {
    const g1 = await p.goals.create(goal('One'));
    const g2 = await p.goals.create(goal('Two'));
    const g3 = await p.goals.create(goal('Three'));
    tick();
    await p.goals.setPrimary(g2.id);
    let list = await p.goals.list();
    expect(list.map((g) => g.isPrimary)).toEqual([false, true, false]);
    expect(list.map((g) => g.updatedAt === at())).toEqual([true, true, false]);
    expect(list[2]!.updatedAt).toBe(g3.updatedAt);
    await p.goals.setPrimary('unknown');
    list = await p.goals.list();
    expect(list.some((g) => g.isPrimary)).toBe(false);
    expect(g1.isPrimary).toBe(true);
  });

  it('removing the primary promotes the first remaining goal', async () => {
    const g1 = await p.goals.create(goal('One'));
    const g2 = await p.goals.create(goal('Two'));
    await p.goals.create(goal('Three'));
    tick();
    await p.goals.remove(g1.id);
    const list = await p.goals.list();
    expect(list[0]).toMatchObject({ id: g2.id, isPrimary: true, updatedAt: at() });
    expect(list[1]!.isPrimary).toBe(false);
    await p.goals.remove(list[0]!.id);
    await p.goals.remove(list[1]!.id);
    expect(await p.goals.list()).toEqual([]);
  });

  it('update does not touch other goals and fails "goal not found"', async () => {
    const g1 = await p.goals.create(goal('One'));
    const g2 = await p.goals.create(goal('Two'));
    await p.goals.update(g2.id, { isPrimary: true, saved: 0.5 });
    const list = await p.goals.list();
    expect(list.map((g) => g.isPrimary)).toEqual([true, true]);
    expect(list[0]).toEqual(g1);
    await expect(p.goals.update('x', {})).rejects.toThrow(/^goal not found$/);
  });
});

describe('accounts', () => {
  const acct = (name: string, over: object = {}) => ({
    name,
    type: 'Cash',
    balanceUsd: 100,
    isLiability: false,
    ...over,
  });

  it('lists by sortOrder, stable for ties, without reordering storage', async () => {
    const a = await p.accounts.create(acct('A'));
    const b = await p.accounts.create(acct('B'));
    expect([a.sortOrder, b.sortOrder]).toEqual([0, 1]);
    await p.accounts.create(acct('C', { sortOrder: -1 }));
    await p.accounts.create(acct('D', { sortOrder: 1 }));
    expect((await p.accounts.list()).map((x) => x.name)).toEqual(['C', 'A', 'B', 'D']);
    expect((await p.exportAll()).data.accounts.map((x) => x.name)).toEqual(['A', 'B', 'C', 'D']);
    await expect(p.accounts.update('x', {})).rejects.toThrow(/^account not found$/);
  });

  it('upserts bank accounts by their key with one commit, also for an empty list', async () => {
    await p.accounts.create(acct('Mine'));
    calls = [];
    await p.accounts.upsertByPlaidAccountId([
      { plaidAccountId: 'p1', name: 'Checking', type: 'depository', balanceUsd: 5, isLiability: false },
      { plaidAccountId: 'p2', name: 'Card', type: 'credit', balanceUsd: 50, isLiability: true },
    ]);
    expect(calls).toEqual(['a', 'b']);
    tick();
    await p.accounts.upsertByPlaidAccountId([
      { plaidAccountId: 'p1', name: 'Checking', type: 'depository', balanceUsd: 7, isLiability: false },
    ]);
    const list = await p.accounts.list();
    expect(list.map((x) => [x.name, x.sortOrder, x.balanceUsd])).toEqual([
      ['Mine', 0, 100],
      ['Checking', 1, 7],
      ['Card', 2, 50],
    ]);
    expect(list[1]!.updatedAt).toBe(at());
    calls = [];
    await p.accounts.upsertByPlaidAccountId([]);
    expect(calls).toEqual(['a', 'b']);
    expect(await p.accounts.removeByPlaidAccountIds(['p2', 'zz'])).toBe(1);
    expect(await p.accounts.removeByPlaidAccountIds(['zz'])).toBe(0);
  });
});

describe('wallet', () => {
  it('keeps snapshots through clear and mode through setBalance', async () => {
    await p.wallet.saveXpub('xpubABC', 0.5);
    expect(await p.wallet.get()).toMatchObject({
      mode: 'xpub',
      xpub: 'xpubABC',
      balanceBtc: 0.5,
      lastScanAt: at(),
      updatedAt: at(),
    });
    await p.wallet.addSnapshot({ ts: at(), balanceSats: 50_000_000, priceUsd: 90000 });
    tick();
    await p.wallet.setBalance(0.7);
    expect(await p.wallet.get()).toMatchObject({ mode: 'xpub', xpub: 'xpubABC', balanceBtc: 0.7, lastScanAt: at() });
    await p.wallet.setManualBalance(1);
    expect(await p.wallet.get()).toMatchObject({ mode: 'manual', xpub: null, balanceBtc: 1, lastScanAt: null });
    tick();
    await p.wallet.clear();
    expect(await p.wallet.get()).toEqual({ mode: null, xpub: null, balanceBtc: 0, lastScanAt: null, updatedAt: at() });
    const snaps = await p.wallet.listSnapshots();
    expect(snaps).toHaveLength(1);
    expect(Object.keys(snaps[0]!)).toEqual(['id', 'ts', 'balanceSats', 'priceUsd']);
  });

  it('hands out copies', async () => {
    const w = await p.wallet.get();
    w.balanceBtc = 9;
    const s = await p.settings.get();
    s.displayName = 'changed';
    expect((await p.wallet.get()).balanceBtc).toBe(0);
    expect((await p.settings.get()).displayName).toBe('');
  });
});

describe('plaid items', () => {
  it('upserts by itemId, setting only carried members, and removes by itemId only', async () => {
    const a = await p.plaidItems.upsert({ itemId: 'i1', institutionName: 'Bank' });
    expect(a).toMatchObject({
      itemId: 'i1',
      institutionId: null,
      institutionName: 'Bank',
      status: 'active',
      lastSyncedAt: null,
    });
    tick();
    const b = await p.plaidItems.upsert({ itemId: 'i1', status: 'login_required', institutionId: null });
    expect(b).toMatchObject({ id: a.id, institutionName: 'Bank', status: 'login_required', updatedAt: at() });
    await p.plaidItems.remove(a.id);
    expect(await p.plaidItems.list()).toHaveLength(1);
    await p.plaidItems.remove('i1');
    expect(await p.plaidItems.list()).toHaveLength(0);
  });
});

describe('settings', () => {
  it('patches without validating and stamps updatedAt', async () => {
    tick();
    await p.settings.patch({ displayName: 'Ada', preferredCurrency: 'SEK', updatedAt: 'x' });
    expect(await p.settings.get()).toMatchObject({ displayName: 'Ada', preferredCurrency: 'SEK', updatedAt: at() });
  });
});

describe('whole provider', () => {
  it('init with no stored copy keeps the empty Document, notifies and writes nothing', async () => {
    const m = memoryBacking();
    const q = createProvider(m.backing);
    let n = 0;
    q.subscribe(() => n++);
    await q.init();
    expect(n).toBe(1);
    expect(m.persisted).toHaveLength(0);
    expect(q.kind()).toBe('local-storage');
  });

  it('init replaces the Document with the stored one; a failing load leaves it empty', async () => {
    const stored = emptyData('2020-01-01T00:00:00.000Z');
    stored.settings.displayName = 'Ada';
    const q = createProvider(memoryBacking(stored).backing);
    await q.init();
    expect((await q.settings.get()).displayName).toBe('Ada');

    const bad = createProvider({
      ...memoryBacking().backing,
      load: async () => {
        throw new Error('boom');
      },
    });
    await expect(bad.init()).rejects.toThrow('boom');
    expect((await bad.exportAll()).data.transactions).toEqual([]);
  });

  it('importAll migrates, replaces, commits and counts; a refused envelope changes nothing', async () => {
    await p.transactions.create(tx);
    const doc = emptyData('2019-05-05T00:00:00.000Z');
    doc.goals.push({
      id: 'g',
      name: 'G',
      unit: 'usd',
      type: 'custom',
      target: 1,
      saved: 0,
      monthly: 0,
      isPrimary: true,
      createdAt: '',
      updatedAt: '',
    });
    const newer = { ...toExport(doc), version: 3 };
    await expect(p.importAll(newer)).rejects.toThrow('Store written by a newer Vantrel (v3); update the app');
    expect(await p.transactions.list()).toHaveLength(1);

    calls = [];
    expect(await p.importAll(JSON.parse(JSON.stringify(toExport(doc))))).toEqual({
      transactions: 0,
      goals: 1,
      accounts: 0,
    });
    expect(calls).toEqual(['a', 'b']);
    expect((await p.exportAll()).data.meta.createdAt).toBe('2019-05-05T00:00:00.000Z');
  });

  it('wipe empties, erases the stored copy, then saves the empty Document', async () => {
    await p.transactions.create(tx);
    const writes = mem.persisted.length;
    await p.wipe();
    expect(mem.erased).toEqual([writes]);
    expect(mem.persisted).toHaveLength(writes + 1);
    expect(JSON.parse(mem.persisted.at(-1)!).transactions).toEqual([]);
  });

  it('a failed erase fails wipe and keeps the Document, persisting and notifying nothing', async () => {
    const m = memoryBacking();
    const q = createProvider({
      ...m.backing,
      eraseBacking: async () => {
        // eslint-disable-next-line no-throw-literal -- the host rejects with its message as text
        throw 'store_wipe refused';
      },
    });
    await q.transactions.create(tx);
    let n = 0;
    q.subscribe(() => n++);
    await expect(q.wipe()).rejects.toBe('store_wipe refused');
    expect(m.persisted).toHaveLength(1);
    expect(n).toBe(0);
    // an empty Document in memory would be saved over the stored one by the next change
    expect(await q.transactions.list()).toHaveLength(1);
  });

  it('a failing write fails the operation after the change, before listeners', async () => {
    const q = createProvider({
      ...memoryBacking().backing,
      persist: () => {
        throw new Error('QuotaExceededError');
      },
    });
    let n = 0;
    q.subscribe(() => n++);
    await expect(q.transactions.create(tx)).rejects.toThrow('QuotaExceededError');
    expect(n).toBe(0);
    expect(await q.transactions.list()).toHaveLength(1);
  });

  it('unsubscribing stops notifications; a throwing listener does not stop the others', async () => {
    const q = createProvider(memoryBacking().backing);
    const seen: string[] = [];
    const off = q.subscribe(() => seen.push('x'));
    q.subscribe(() => {
      throw new Error('bad listener');
    });
    q.subscribe(() => seen.push('y'));
    const err = console.error;
    console.error = () => {};
    try {
      await q.settings.patch({ displayName: 'A' });
      off();
      await q.settings.patch({ displayName: 'B' });
    } finally {
      console.error = err;
    }
    expect(seen).toEqual(['x', 'y', 'y']);
  });
});

describe('confirmed changes', () => {
  const turns = async () => {
    for (let i = 0; i < 20; i++) await Promise.resolve();
  };
  // A backing whose writeNow settles when the test says so.
  function gatedBacking() {
    const m = memoryBacking();
    const gates: { resolve: () => void; reject: (e: Error) => void }[] = [];
    const backing: BackingStore = {
      ...m.backing,
      writeNow: () =>
        new Promise<void>((resolve, reject) => {
          gates.push({ resolve, reject });
        }),
    };
    return { backing, persisted: m.persisted, gates };
  }

  it('settles only when the backing has stored the change', async () => {
    const g = gatedBacking();
    const q = createProvider(g.backing);
    let done = false;
    const pending = q
      .confirmed(() => q.transactions.create(tx))
      .then((r) => {
        done = true;
        return r;
      });
    await turns();
    expect(done).toBe(false);
    expect(g.gates).toHaveLength(1);
    g.gates[0]!.resolve();
    expect((await pending).merchant).toBe('Cafe');
    expect(await q.transactions.list()).toHaveLength(1);
  });

  // Each case: what is there before, the change, and what a later change does
  // meanwhile; after the failed save only the change itself is undone.
  const cases: Array<{
    name: string;
    run: (q: StorageProvider, ids: string[]) => Promise<unknown>;
    expected: string[];
  }> = [
    {
      name: 'a creation is dropped',
      run: (q) => q.transactions.create({ ...tx, merchant: 'New' }),
      expected: ['A', 'B', 'Later'],
    },
    {
      name: 'an update gets its former value',
      run: (q, ids) => q.transactions.update(ids[0]!, { merchant: 'Changed' }),
      expected: ['A', 'B', 'Later'],
    },
    {
      name: 'a removal comes back in its place',
      run: (q, ids) => q.transactions.remove(ids[0]!),
      expected: ['A', 'B', 'Later'],
    },
    {
      name: 'a change that fails part way is undone whole',
      run: async (q, ids) => {
        await q.transactions.update(ids[0]!, { merchant: 'X' });
        await q.transactions.update('missing', {});
      },
      expected: ['A', 'B', 'Later'],
    },
    {
      name: 'an import puts back the former Document',
      run: (q) => q.importAll(toExport({ ...emptyData(), transactions: [{ id: 'z', merchant: 'Imported' } as never] })),
      expected: ['A', 'B', 'Later'],
    },
  ];

  for (const c of cases) {
    it(`on a failed save, ${c.name}; a change made meanwhile stays`, async () => {
      const g = gatedBacking();
      const q = createProvider(g.backing);
      const a = await q.transactions.create({ ...tx, merchant: 'A' });
      const b = await q.transactions.create({ ...tx, merchant: 'B' });
      await q.settings.patch({ displayName: 'Before' });
      const pending = q.confirmed(() => c.run(q, [a.id, b.id]));
      const outcome = pending.then(
        () => null,
        (e: unknown) => e,
      );
      await turns();
      // meanwhile, a change that has nothing to do with it
      await q.transactions.create({ ...tx, merchant: 'Later' });
      if (g.gates.length) g.gates[0]!.reject(new Error('No space left on device'));
      const e = await outcome;
      expect(e).toBeInstanceOf(Error);
      expect((await q.transactions.list()).map((t) => t.merchant)).toEqual(c.expected);
      expect((await q.settings.get()).displayName).toBe('Before');
      // the Document handed to the backing last is the put-back one
      expect(JSON.parse(g.persisted.at(-1)!).transactions.map((t: { merchant: string }) => t.merchant)).toEqual(
        c.expected,
      );
    });
  }

  it('puts back settings and the wallet a failed change replaced, and notifies', async () => {
    const g = gatedBacking();
    const q = createProvider(g.backing);
    let n = 0;
    q.subscribe(() => n++);
    const out = q
      .confirmed(async () => {
        await q.settings.patch({ displayName: 'Grace' });
        await q.wallet.setManualBalance(1.5);
      })
      .catch((e: unknown) => e);
    await turns();
    g.gates[0]!.reject(new Error('Read-only file system'));
    await out;
    expect((await q.settings.get()).displayName).toBe('');
    expect((await q.wallet.get()).mode).toBeNull();
    expect(n).toBe(3);
  });
});
