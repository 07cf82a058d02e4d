import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { setNow } from '../../data/clock';
import { createProvider, type BackingStore, type StorageProvider } from '../../data/provider';
import { setFetchTransport, type CoreFetchOptions } from '../../market/fetch';
import { applySyncPayload } from './apply';
import { claimDailySync, LAST_AUTO_SYNC_KEY } from './autoSync';
import { createBankLink, isBankLinkUrl, LINK_POLL_MS, NO_LINKING, OPEN_FAILED, TIMED_OUT, UNAVAILABLE } from './link';
import { callService, NETWORK_ERROR, SOMETHING_WENT_WRONG, type ServiceResult } from './service';

const AT = '2026-03-05T10:00:00.000Z';
let p: StorageProvider;

async function freshProvider(): Promise<StorageProvider> {
  const backing: BackingStore = { kind: 'local-storage', load: async () => undefined, persist: () => {} };
  const made = createProvider(backing);
  await made.init();
  return made;
}

beforeEach(async () => {
  setNow(Date.parse(AT));
  p = await freshProvider();
});
afterEach(() => {
  setNow(null);
  setFetchTransport(null);
  delete (globalThis as { __VANTREL_CONFIG__?: unknown }).__VANTREL_CONFIG__;
});

const txn = (id: string, over: Record<string, unknown> = {}) => ({
  plaidTransactionId: id,
  plaidAccountId: 'acc-1',
  date: '2026-03-04',
  at: '2026-03-04T12:00:00Z',
  merchant: `Shop ${id}`,
  amountUsd: 12.5,
  category: 'discretionary',
  icon: 'cart',
  ...over,
});
const acct = (id: string, over: Record<string, unknown> = {}) => ({
  plaidAccountId: id,
  name: `Account ${id}`,
  type: 'depository',
  balanceUsd: 100,
  isLiability: false,
  ...over,
});

/** What the Document holds, in a form the table can state. */
async function held() {
  const txns = await p.transactions.list();
  const accts = await p.accounts.list();
  const items = await p.plaidItems.list();
  return {
    txns: Object.fromEntries(
      txns.map((t) => [
        t.plaidTransactionId ?? t.merchant,
        {
          merchant: t.merchant,
          amountUsd: t.amountUsd,
          date: t.date,
          category: t.category,
          note: t.note,
          price: t.btcPriceUsd,
        },
      ]),
    ),
    accounts: accts.map((a) => `${a.plaidAccountId ?? 'manual'}:${a.name}:${a.balanceUsd}`),
    items: items.map((i) => `${i.itemId}:${i.status}:${i.lastSyncedAt ?? '-'}`),
  };
}

describe('applying a sync payload', () => {
  // Each case starts from the same Document: bank transaction "t1" (recategorised and noted by
  // the user, priced at 50000), bank accounts "a1" and "a2", a manual account, item "i1".
  async function seed() {
    await p.transactions.upsertPlaid([{ ...txn('t1'), btcPriceUsd: 50000 }]);
    const [t1] = await p.transactions.list();
    await p.transactions.update(t1!.id, { category: 'wasteful', note: 'mine' });
    await p.accounts.create({ name: 'Cash box', type: 'Cash', balanceUsd: 20, isLiability: false });
    await p.accounts.upsertByPlaidAccountId([acct('a1'), acct('a2')]);
    await p.plaidItems.upsert({ itemId: 'i1', institutionName: 'First Bank', status: 'active' });
  }
  const t1Held = {
    merchant: 'Shop t1',
    amountUsd: 12.5,
    date: '2026-03-04',
    category: 'wasteful',
    note: 'mine',
    price: 50000,
  };
  const bothAccounts = ['manual:Cash box:20', 'a1:Account a1:100', 'a2:Account a2:100'];

  it.each([
    {
      name: 'an added transaction already held keeps its category, note and price; a new one is priced at the start price',
      payload: {
        added: [txn('t1', { merchant: 'Changed', category: 'income' }), txn('t2')],
        accounts: [acct('a1'), acct('a2')],
      },
      txns: {
        t1: t1Held,
        t2: {
          merchant: 'Shop t2',
          amountUsd: 12.5,
          date: '2026-03-04',
          category: 'discretionary',
          note: null,
          price: 70000,
        },
      },
      accounts: bothAccounts,
    },
    {
      name: 'a modified transaction updates day, merchant and amount only; one never added arrives priced at the start price',
      payload: {
        modified: [
          txn('t1', { merchant: 'Renamed', amountUsd: 13, date: '2026-03-03', category: 'income', icon: 'cash' }),
          txn('t3', { merchant: 'Late' }),
        ],
        accounts: [acct('a1'), acct('a2')],
      },
      txns: {
        t1: { ...t1Held, merchant: 'Renamed', amountUsd: 13, date: '2026-03-03' },
        t3: {
          merchant: 'Late',
          amountUsd: 12.5,
          date: '2026-03-04',
          category: 'discretionary',
          note: null,
          price: 70000,
        },
      },
      accounts: bothAccounts,
    },
    {
      name: 'removed transactions go; accounts are updated, added, and those not reported are removed',
      payload: { removed: ['t1', 'unknown'], accounts: [acct('a2', { balanceUsd: 5 }), acct('a3')] },
      txns: {},
      accounts: ['manual:Cash box:20', 'a2:Account a2:5', 'a3:Account a3:100'],
    },
    {
      name: 'an empty accounts list removes every bank-made account',
      payload: { accounts: [] },
      txns: { t1: t1Held },
      accounts: ['manual:Cash box:20'],
    },
    {
      name: 'a payload without accounts counts as an empty list',
      payload: {},
      txns: { t1: t1Held },
      accounts: ['manual:Cash box:20'],
    },
    {
      name: 'entries that could not be stored soundly are skipped, the rest applies',
      payload: {
        added: [txn(''), txn('t4', { date: 'yesterday' }), txn('t5', { amountUsd: '9' }), 'junk', txn('t6')],
        accounts: [acct(''), { name: 'no id' }, acct('a1')],
        items: [{ loginRequired: true }],
        removed: [7, null],
      },
      txns: {
        t1: t1Held,
        t6: {
          merchant: 'Shop t6',
          amountUsd: 12.5,
          date: '2026-03-04',
          category: 'discretionary',
          note: null,
          price: 70000,
        },
      },
      accounts: ['manual:Cash box:20', 'a1:Account a1:100'],
    },
  ])('$name', async ({ payload, txns, accounts }) => {
    await seed();
    await applySyncPayload(p, payload, 70000, AT);
    const got = await held();
    expect(got.txns).toEqual(txns);
    expect(got.accounts).toEqual(accounts);
    expect(got.items).toEqual(['i1:active:-']);
  });

  it("sets each reported item's status and last sync; a payload that is not an object changes nothing", async () => {
    await seed();
    await applySyncPayload(
      p,
      {
        items: [
          { itemId: 'i1', loginRequired: true },
          { itemId: 'i2', loginRequired: false },
        ],
        accounts: [acct('a1'), acct('a2')],
      },
      70000,
      AT,
    );
    expect((await held()).items).toEqual([`i1:login_required:${AT}`, `i2:active:${AT}`]);
    const before = await held();
    await applySyncPayload(p, 'garbage', 70000, AT);
    await applySyncPayload(p, null, 70000, AT);
    // not an object: no accounts list either, so only the bank-made accounts go
    expect(await held()).toEqual({ ...before, accounts: ['manual:Cash box:20'] });
  });

  it('without a known price stores none and names the new records to be priced later', async () => {
    await seed();
    const { unpriced } = await applySyncPayload(p, { added: [txn('t1'), txn('t2')], modified: [txn('t3')] }, null, AT);
    const byBankId = new Map((await p.transactions.list()).map((t) => [t.plaidTransactionId, t]));
    expect(unpriced.sort()).toEqual([byBankId.get('t2')!.id, byBankId.get('t3')!.id].sort());
    expect(byBankId.get('t2')!.btcPriceUsd).toBeNull();
    expect(byBankId.get('t1')!.btcPriceUsd).toBe(50000);
  });
});

/** A scripted bank-link service: answers per path, in order; records every call. */
function fakeService(script: Record<string, ServiceResult[]>) {
  const calls: [string, object][] = [];
  const call = vi.fn(async (path: string, body: object): Promise<ServiceResult> => {
    calls.push([path.replace('/api/plaid/desktop/', ''), body]);
    const queue = script[path.replace('/api/plaid/desktop/', '')] ?? [];
    return queue.length > 1 ? queue.shift()! : (queue[0] ?? { ok: false, error: 'unscripted' });
  });
  return { call, calls };
}
const ok = (data: Record<string, unknown>): ServiceResult => ({ ok: true, data });
const fail = (error: string): ServiceResult => ({ ok: false, error });

function linker(script: Record<string, ServiceResult[]>, over: Partial<Parameters<typeof createBankLink>[0]> = {}) {
  const svc = fakeService(script);
  const opened: string[] = [];
  const link = createBankLink({
    provider: p,
    call: svc.call,
    price: () => 70000,
    open: async (url) => {
      opened.push(url);
    },
    sleep: async () => {},
    ...over,
  });
  return { link, ...svc, opened };
}

describe('linking', () => {
  const token = ok({ link_token: 'tok-1', hosted_link_url: 'http://127.0.0.1:9/link?t=tok-1' });

  it.each([
    {
      name: 'service failure passed on',
      answer: fail('Plaid is down'),
      open: true,
      error: 'Plaid is down',
      pending: null,
    },
    { name: 'no hosted page', answer: ok({ link_token: 'tok-1' }), open: true, error: UNAVAILABLE, pending: 'tok-1' },
    { name: 'browser refuses', answer: token, open: false, error: OPEN_FAILED, pending: 'tok-1' },
    { name: 'opened', answer: token, open: true, error: null, pending: 'tok-1' },
  ])('start: $name', async ({ answer, open, error, pending }) => {
    const { link, opened } = linker(
      { 'link-token': [answer] },
      {
        open: async (url) => {
          if (!open) throw new Error('no browser');
          opened.push(url);
        },
      },
    );
    const r = await link.startLinking();
    expect(r.ok ? null : r.error).toBe(error);
    expect(link.pendingToken()).toBe(pending);
    expect(opened).toEqual(error === null ? ['http://127.0.0.1:9/link?t=tok-1'] : []);
  });

  it('waits by polling the exchange every 3 s, then records the bank, automatic mode and its first sync', async () => {
    const sleeps: number[] = [];
    const { link, calls } = linker(
      {
        'link-token': [token],
        exchange: [
          ok({}),
          ok({}),
          ok({ item_id: 'i1', institution: 'First Bank', sync: { added: [txn('t1')], accounts: [acct('a1')] } }),
        ],
      },
      {
        sleep: async (ms) => {
          sleeps.push(ms);
        },
      },
    );
    const onLinked = vi.fn();
    await link.startLinking();
    expect(await link.waitForLink(onLinked)).toEqual({ ok: true });
    expect(onLinked).toHaveBeenCalledTimes(1);
    expect(sleeps).toEqual([LINK_POLL_MS, LINK_POLL_MS]);
    expect(calls.map(([path, body]) => `${path} ${JSON.stringify(body)}`)).toEqual([
      'link-token {}',
      ...Array(3).fill('exchange {"link_token":"tok-1"}'),
    ]);
    expect(link.pendingToken()).toBeNull();
    expect((await p.settings.get()).txnMode).toBe('auto');
    expect((await p.plaidItems.list()).map((i) => [i.itemId, i.institutionName, i.status])).toEqual([
      ['i1', 'First Bank', 'active'],
    ]);
    const got = await held();
    expect(Object.keys(got.txns)).toEqual(['t1']);
    expect(got.accounts).toEqual(['a1:Account a1:100']);
  });

  it('ends the wait with a failing exchange, with no linking in progress, and after five minutes', async () => {
    const failing = linker({ 'link-token': [token], exchange: [ok({}), fail('Link expired')] });
    expect(await failing.link.waitForLink()).toEqual({ ok: false, error: NO_LINKING });
    await failing.link.startLinking();
    expect(await failing.link.waitForLink()).toEqual({ ok: false, error: 'Link expired' });

    let t = 0;
    const slow = linker(
      { 'link-token': [token], exchange: [ok({})] },
      {
        now: () => t,
        sleep: async (ms) => {
          t += ms;
        },
      },
    );
    await slow.link.startLinking();
    expect(await slow.link.waitForLink()).toEqual({ ok: false, error: TIMED_OUT });
    // one exchange per 3-second turn for 300 seconds
    expect(slow.calls.filter(([path]) => path === 'exchange')).toHaveLength(100);
    expect(await held()).toMatchObject({ items: [] });
  });

  it('a deep link during polling finishes the link once and ends the wait without a second exchange', async () => {
    const finished = ok({ item_id: 'i1', institution: 'First Bank', sync: { added: [txn('t1')] } });
    let deepLinked: Promise<boolean> | null = null;
    const { link, calls } = linker(
      { 'link-token': [token], exchange: [ok({}), finished] },
      {
        // the app is reopened through its link while the loop sleeps after the first poll
        sleep: async () => {
          deepLinked ??= link.finishFromDeepLink();
          await deepLinked;
        },
      },
    );
    await link.startLinking();
    expect(await link.waitForLink()).toEqual({ ok: true });
    expect(await deepLinked).toBe(true);
    expect(calls.filter(([path]) => path === 'exchange')).toHaveLength(2);
    expect(Object.keys((await held()).txns)).toEqual(['t1']);
    // nothing pending any more: a later link opening does nothing
    expect(await link.finishFromDeepLink()).toBe(false);
    expect(calls.filter(([path]) => path === 'exchange')).toHaveLength(2);
  });

  it('recognises its return address in any letter case', () => {
    expect(['vantrel://plaid', 'VANTREL://Plaid/done?x=1', 'x vantrel://plaid'].every(isBankLinkUrl)).toBe(true);
    expect(['vantrel://other', 'https://plaid.com', 'vantrel:plaid'].some(isBankLinkUrl)).toBe(false);
  });
});

describe('syncing and unlinking', () => {
  async function linkedTo(...items: string[]) {
    for (const itemId of items) await p.plaidItems.upsert({ itemId, status: 'active' });
    await p.settings.patch({ txnMode: 'auto' });
    await applySyncPayload(p, { added: [txn('t1')], accounts: [acct('a1'), acct('a2')] }, 70000, AT);
    await p.accounts.create({ name: 'Cash box', type: 'Cash', balanceUsd: 20, isLiability: false });
  }

  it('asks with the local day and the offset to UTC, and applies the answer', async () => {
    const { link, calls } = linker({ sync: [ok({ added: [txn('t9')], accounts: [acct('a1')] })] });
    const r = await link.sync();
    expect(r.ok).toBe(true);
    const local = new Date(Date.parse(AT));
    const day = `${local.getFullYear()}-${String(local.getMonth() + 1).padStart(2, '0')}-${String(local.getDate()).padStart(2, '0')}`;
    expect(calls).toEqual([['sync', { localDate: day, tzOffset: local.getTimezoneOffset() }]]);
    expect(Object.keys((await held()).txns)).toEqual(['t9']);
  });

  it('remembers a failed sync until one succeeds, telling listeners of each change', async () => {
    const { link } = linker({ sync: [fail('Network error — try again.'), fail('Bank service unavailable'), ok({})] });
    const seen: (string | null)[] = [];
    const stop = link.onSyncFailure(() => seen.push(link.syncFailure()));
    expect(link.syncFailure()).toBeNull();
    await link.sync();
    await link.sync();
    await link.sync();
    await link.sync();
    expect(seen).toEqual(['Network error — try again.', 'Bank service unavailable', null]);
    stop();
  });

  it('unlinking the only bank returns to manual, removes the bank accounts and keeps the transactions', async () => {
    await linkedTo('i1');
    const { link, calls } = linker({ unlink: [ok({})] });
    expect(await link.unlink('i1')).toEqual({ ok: true });
    expect(calls).toEqual([['unlink', { item_id: 'i1' }]]);
    expect((await p.settings.get()).txnMode).toBe('manual');
    const got = await held();
    expect(got.items).toEqual([]);
    expect(got.accounts).toEqual(['manual:Cash box:20']);
    expect(Object.keys(got.txns)).toEqual(['t1']);
    expect((await p.transactions.list())[0]!.source).toBe('plaid');
  });

  it('unlinking one of two banks syncs, which drops the accounts no longer reported', async () => {
    await linkedTo('i1', 'i2');
    const { link, calls } = linker({
      unlink: [ok({})],
      sync: [ok({ accounts: [acct('a2')], items: [{ itemId: 'i2' }] })],
    });
    expect(await link.unlink('i1')).toEqual({ ok: true });
    expect(calls.map(([path]) => path)).toEqual(['unlink', 'sync']);
    expect((await p.settings.get()).txnMode).toBe('auto');
    expect(await held()).toMatchObject({
      items: [`i2:active:${AT}`],
      accounts: ['a2:Account a2:100', 'manual:Cash box:20'],
    });
  });

  it('a refused unlink changes nothing', async () => {
    await linkedTo('i1');
    const before = await held();
    const { link } = linker({ unlink: [fail('Item not found')] });
    expect(await link.unlink('i1')).toEqual({ ok: false, error: 'Item not found' });
    expect(await held()).toEqual(before);
    expect((await p.settings.get()).txnMode).toBe('auto');
  });
});

describe('the daily automatic sync', () => {
  it('runs on the first start of a day only, even when that sync failed, and again the next day', () => {
    localStorage.clear();
    expect(claimDailySync(localStorage, '2026-03-05', 0)).toBe(false);
    expect(localStorage.getItem(LAST_AUTO_SYNC_KEY)).toBeNull();
    expect(claimDailySync(localStorage, '2026-03-05', 2)).toBe(true);
    expect(localStorage.getItem(LAST_AUTO_SYNC_KEY)).toBe('2026-03-05');
    // a second start the same day (whatever became of the first sync)
    expect(claimDailySync(localStorage, '2026-03-05', 2)).toBe(false);
    expect(claimDailySync(localStorage, '2026-03-06', 2)).toBe(true);
    expect(claimDailySync(localStorage, '2026-03-06', 2)).toBe(false);
  });
});

describe('service calls', () => {
  type Answer = { status: number; body: string } | 'network';
  function transport(answer: Answer) {
    const seen: { url: string; init: CoreFetchOptions }[] = [];
    setFetchTransport(async (url, init) => {
      seen.push({ url, init });
      if (answer === 'network') throw new TypeError('connection refused');
      return {
        status: answer.status,
        ok: answer.status >= 200 && answer.status < 300,
        json: async () => JSON.parse(answer.body),
        text: async () => answer.body,
      };
    });
    return seen;
  }

  it.each<{ answer: Answer; result: ServiceResult }>([
    { answer: { status: 200, body: '{"link_token":"t"}' }, result: ok({ link_token: 't' }) },
    { answer: { status: 200, body: 'not json' }, result: ok({}) },
    { answer: { status: 200, body: '[1,2]' }, result: ok({}) },
    { answer: { status: 400, body: '{"error":"Bad token"}' }, result: fail('Bad token') },
    { answer: { status: 500, body: '{"message":"x"}' }, result: fail(SOMETHING_WENT_WRONG) },
    { answer: { status: 502, body: '<html>' }, result: fail(SOMETHING_WENT_WRONG) },
    { answer: 'network', result: fail(NETWORK_ERROR) },
  ])('answer $answer gives $result', async ({ answer, result }) => {
    transport(answer);
    expect(await callService('/api/plaid/desktop/link-token', {})).toEqual(result);
  });

  it('POSTs JSON to the configured base address', async () => {
    (globalThis as { __VANTREL_CONFIG__?: unknown }).__VANTREL_CONFIG__ = { bankLinkBase: 'http://127.0.0.1:4555/' };
    const seen = transport({ status: 200, body: '{}' });
    await callService('/api/plaid/desktop/exchange', { link_token: 'tok' });
    expect(seen).toEqual([
      {
        url: 'http://127.0.0.1:4555/api/plaid/desktop/exchange',
        init: expect.objectContaining({
          method: 'POST',
          headers: { 'Content-Type': 'application/json' },
          body: '{"link_token":"tok"}',
        }),
      },
    ]);
  });

  it('gives up on a request that never answers', async () => {
    vi.useFakeTimers();
    try {
      setFetchTransport(
        (_url, init) =>
          new Promise((_resolve, reject) => {
            init.signal?.addEventListener('abort', () => reject(new Error('Request cancelled')));
          }),
      );
      const r = callService('/api/plaid/desktop/sync', {});
      await vi.advanceTimersByTimeAsync(30_000);
      expect(await r).toEqual(fail(NETWORK_ERROR));
    } finally {
      vi.useRealTimers();
    }
  });
});
