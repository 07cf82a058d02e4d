import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import {
  createJsonFileBacking,
  createLocalStorageBacking,
  LOCAL_STORAGE_KEY,
  PRIME_DELAY_MS,
  type Invoke,
} from './backing';
import { crc32 } from './crc32';
import type { DocumentPatch } from './documentText';
import { toExport } from './envelope';
import { createProvider } from './provider';
import { emptyData } from './schema';

// The host's commands as a test double: records each call with the (fake) time it was made.
function fakeHost(stored: string | null = null) {
  const calls: { cmd: string; args?: Record<string, unknown>; at: number }[] = [];
  let failSave: unknown = null;
  const invoke = (async (cmd: string, args?: Record<string, unknown>) => {
    calls.push({ cmd, args, at: Date.now() });
    if (cmd === 'store_load') return stored;
    if (cmd === 'store_save' && failSave !== null) throw failSave;
    return null;
  }) as Invoke;
  return {
    invoke,
    calls,
    saves: () => calls.filter((c) => c.cmd === 'store_save'),
    failSaves: (e: unknown) => {
      failSave = e;
    },
  };
}

const tx = { date: '2026-01-02', merchant: 'Cafe', amountUsd: 4.5, category: 'discretionary' };
const T0 = Date.parse('2026-02-01T12:00:00.000Z');

beforeEach(() => {
  vi.useFakeTimers();
  vi.setSystemTime(T0);
});
afterEach(() => {
  vi.useRealTimers();
  vi.restoreAllMocks();
});

describe('JSON-file backing store', () => {
  it('loads nothing on a first run and writes nothing until the first change', async () => {
    const host = fakeHost(null);
    const b = createJsonFileBacking({ invoke: host.invoke, target: null });
    const p = createProvider(b);
    await p.init();
    await vi.advanceTimersByTimeAsync(1000);
    expect(host.calls.map((c) => c.cmd)).toEqual(['store_load']);
  });

  it('loads and migrates the stored text; refuses text that is not a store', async () => {
    const doc = emptyData('2025-01-01T00:00:00.000Z');
    doc.settings.displayName = 'Ada';
    const b = createJsonFileBacking({ invoke: fakeHost(JSON.stringify(toExport(doc))).invoke, target: null });
    expect((await b.load())?.settings.displayName).toBe('Ada');
    const bad = createJsonFileBacking({ invoke: fakeHost('{"format":"x"}').invoke, target: null });
    await expect(bad.load()).rejects.toThrow('Not a Vantrel store file');
    const junk = createJsonFileBacking({ invoke: fakeHost('not json').invoke, target: null });
    await expect(junk.load()).rejects.toThrow(SyntaxError);
  });

  it('writes once, 300 ms after the last of changes 100 ms apart, with exportedAt at the flush', async () => {
    const host = fakeHost();
    const p = createProvider(createJsonFileBacking({ invoke: host.invoke, target: null }));
    await p.init();
    await p.transactions.create(tx);
    await vi.advanceTimersByTimeAsync(100);
    await p.transactions.create({ ...tx, merchant: 'Second' });
    await vi.advanceTimersByTimeAsync(299);
    expect(host.saves()).toHaveLength(0);
    await vi.advanceTimersByTimeAsync(1);
    const saves = host.saves();
    expect(saves).toHaveLength(1);
    expect(saves[0]!.at).toBe(T0 + 400);
    const json = String(saves[0]!.args?.json);
    expect(json).not.toMatch(/\n| "/);
    const env = JSON.parse(json);
    expect(env.exportedAt).toBe(new Date(T0 + 400).toISOString());
    expect(env.data.transactions.map((t: { merchant: string }) => t.merchant)).toEqual(['Cafe', 'Second']);
  });

  it('flushes at once when the page is hidden or unloads', async () => {
    const host = fakeHost();
    const p = createProvider(createJsonFileBacking({ invoke: host.invoke }));
    await p.transactions.create(tx);
    await vi.advanceTimersByTimeAsync(50);
    Object.defineProperty(document, 'visibilityState', { value: 'hidden', configurable: true });
    document.dispatchEvent(new Event('visibilitychange'));
    expect(host.saves()).toHaveLength(1);
    expect(host.saves()[0]!.at).toBe(T0 + 50);
    // nothing pending any more: the timer was cancelled and a second hide writes nothing
    await vi.advanceTimersByTimeAsync(1000);
    window.dispatchEvent(new Event('pagehide'));
    expect(host.saves()).toHaveLength(1);

    await p.settings.patch({ displayName: 'Ada' });
    window.dispatchEvent(new Event('pagehide'));
    expect(host.saves()).toHaveLength(2);
    Object.defineProperty(document, 'visibilityState', { value: 'visible', configurable: true });
  });

  it("retries a failed save with growing waits, keeps later changes, and shows the host's message until a save succeeds", async () => {
    const host = fakeHost();
    const b = createJsonFileBacking({ invoke: host.invoke, target: null });
    const p = createProvider(b);
    vi.spyOn(console, 'error').mockImplementation(() => {});
    const seen: (string | null)[] = [];
    b.subscribeStatus!(() => seen.push(b.status!().error));
    host.failSaves('cannot create vantrel-store.enc.tmp: No space left on device');
    await p.transactions.create(tx);
    await vi.advanceTimersByTimeAsync(300);
    expect(b.status!()).toMatchObject({
      error: 'cannot create vantrel-store.enc.tmp: No space left on device',
      retryAt: T0 + 1300,
    });
    // a change while failing does not start a write of its own: it rides with the retry
    await p.transactions.create({ ...tx, merchant: 'Second' });
    await vi.advanceTimersByTimeAsync(999);
    expect(host.saves()).toHaveLength(1);
    await vi.advanceTimersByTimeAsync(1);
    expect(host.saves()).toHaveLength(2);
    host.failSaves(null);
    await p.transactions.create({ ...tx, merchant: 'Third' });
    await vi.advanceTimersByTimeAsync(2000);
    const saves = host.saves();
    expect(saves.map((c) => c.at - T0)).toEqual([300, 1300, 3300]);
    const env = JSON.parse(String(saves[2]!.args?.json));
    expect(env.data.transactions.map((t: { merchant: string }) => t.merchant)).toEqual(['Cafe', 'Second', 'Third']);
    expect(b.status!()).toEqual({ error: null, saving: false, retryAt: null, keptCopy: null });
    expect(seen.at(-1)).toBeNull();
    expect(seen).toContain('cannot create vantrel-store.enc.tmp: No space left on device');
    // back to the debounce
    await p.settings.patch({ displayName: 'Ada' });
    await vi.advanceTimersByTimeAsync(300);
    expect(host.saves()).toHaveLength(4);
  });

  it('waits 1, 2, 5 and then 30 seconds between retries', async () => {
    const host = fakeHost();
    const b = createJsonFileBacking({ invoke: host.invoke, target: null });
    vi.spyOn(console, 'error').mockImplementation(() => {});
    host.failSaves('read-only file system');
    createProvider(b).settings.patch({ displayName: 'A' });
    await vi.advanceTimersByTimeAsync(300 + 1000 + 2000 + 5000 + 30_000 + 30_000);
    expect(host.saves().map((c) => c.at - T0)).toEqual([300, 1300, 3300, 8300, 38_300, 68_300]);
  });

  it("writeNow writes at once and settles with the host's answer; a failure keeps the Document pending", async () => {
    const host = fakeHost();
    const b = createJsonFileBacking({ invoke: host.invoke, target: null });
    const p = createProvider(b);
    vi.spyOn(console, 'error').mockImplementation(() => {});
    await p.transactions.create(tx);
    await b.writeNow!();
    expect(host.saves()).toHaveLength(1);
    expect(host.saves()[0]!.at).toBe(T0);
    // nothing new: no second write
    await b.writeNow!();
    expect(host.saves()).toHaveLength(1);

    host.failSaves('disk full');
    await p.transactions.create({ ...tx, merchant: 'Second' });
    await expect(b.writeNow!()).rejects.toThrow('disk full');
    expect(b.status!().error).toBe('disk full');
    host.failSaves(null);
    await b.writeNow!();
    expect(b.status!().error).toBeNull();
    expect(JSON.parse(String(host.saves().at(-1)!.args?.json)).data.transactions).toHaveLength(2);
  });

  it('answers the close question: unsaved with the message after a failure, nothing after a good save', async () => {
    const host = fakeHost();
    const b = createJsonFileBacking({ invoke: host.invoke, target: window });
    const p = createProvider(b);
    vi.spyOn(console, 'error').mockImplementation(() => {});
    const hook = (window as unknown as Record<string, () => Promise<unknown>>).__vantrelBeforeClose;
    expect(hook).toBe(b.beforeClose);
    expect(await hook!()).toEqual({ unsaved: false, error: null });
    host.failSaves('Read-only file system');
    await p.transactions.create(tx);
    // the pending save is flushed first, and its answer awaited
    expect(await hook!()).toEqual({ unsaved: true, error: 'Read-only file system' });
    expect(host.saves()).toHaveLength(1);
    host.failSaves(null);
    expect(await hook!()).toEqual({ unsaved: false, error: null });
    expect(host.saves()).toHaveLength(2);
    b.dispose();
    expect((window as unknown as Record<string, unknown>).__vantrelBeforeClose).toBeUndefined();
  });

  it('keeps a copy of a file with damaged parts before the first save over it, and says where once', async () => {
    const doc = emptyData('2025-01-01T00:00:00.000Z') as unknown as Record<string, unknown>;
    doc.transactions = { broken: true };
    const calls: { cmd: string; args?: Record<string, unknown> }[] = [];
    let release: (v: string) => void = () => {};
    const invoke = (async (cmd: string, args?: Record<string, unknown>) => {
      calls.push({ cmd, args });
      if (cmd === 'store_load') return JSON.stringify(toExport(doc as never));
      if (cmd === 'store_save' && args?.keepCopy)
        return new Promise<string>((r) => {
          release = r;
        });
      return null;
    }) as Invoke;
    const b = createJsonFileBacking({ invoke, target: null });
    const p = createProvider(b);
    await p.init();
    expect(await p.transactions.list()).toEqual([]);
    await p.settings.patch({ displayName: 'A' });
    await vi.advanceTimersByTimeAsync(300);
    // while the copy is being made, nothing else is written
    await p.settings.patch({ displayName: 'B' });
    await vi.advanceTimersByTimeAsync(300);
    expect(calls.filter((c) => c.cmd === 'store_save').map((c) => c.args?.keepCopy)).toEqual([true]);
    release('/data/vantrel-store.enc.damaged-20260201-120000');
    await vi.advanceTimersByTimeAsync(0);
    expect(b.status!().keptCopy).toEqual({
      path: '/data/vantrel-store.enc.damaged-20260201-120000',
      parts: ['transactions'],
    });
    expect(calls.filter((c) => c.cmd === 'store_save').map((c) => c.args?.keepCopy)).toEqual([true, undefined]);
    b.dismissKeptCopy!();
    expect(b.status!().keptCopy).toBeNull();
  });

  it("on the host's pages saves go as UTF-8 bytes through the document route, but by the bridge as the page goes away", async () => {
    const host = fakeHost();
    const bodies: { json: string; keepCopy: boolean }[] = [];
    let failBody: unknown = null;
    const storeDocument = async (body: Uint8Array, keepCopy: boolean) => {
      bodies.push({ json: new TextDecoder('utf-8', { fatal: true }).decode(body), keepCopy });
      if (failBody !== null) throw failBody;
      return null;
    };
    const b = createJsonFileBacking({ invoke: host.invoke, storeDocument });
    const p = createProvider(b);
    vi.spyOn(console, 'error').mockImplementation(() => {});
    await p.init();
    await p.transactions.create({ ...tx, merchant: 'Café “Ünï” 🍣' });
    await vi.advanceTimersByTimeAsync(300);
    expect(bodies).toHaveLength(1);
    expect(bodies[0]!.keepCopy).toBe(false);
    const env = JSON.parse(bodies[0]!.json);
    expect(env.exportedAt).toBe(new Date(T0 + 300).toISOString());
    expect(env.data.transactions[0].merchant).toBe('Café “Ünï” 🍣');
    expect(host.saves()).toHaveLength(0);

    // the route's failure shows the host's message, and the retry goes the same way
    failBody = 'cannot create vantrel-store.enc.tmp: No space left on device';
    await p.transactions.create({ ...tx, merchant: 'Second' });
    await vi.advanceTimersByTimeAsync(300);
    expect(b.status!().error).toBe('cannot create vantrel-store.enc.tmp: No space left on device');
    failBody = null;
    await vi.advanceTimersByTimeAsync(1000);
    expect(bodies).toHaveLength(3);
    expect(b.status!().error).toBeNull();

    // going away: the bridge carries the same text
    await p.transactions.create({ ...tx, merchant: 'Third' });
    window.dispatchEvent(new Event('pagehide'));
    expect(bodies).toHaveLength(3);
    expect(host.saves()).toHaveLength(1);
    expect(
      JSON.parse(String(host.saves()[0]!.args?.json)).data.transactions.map((t: { merchant: string }) => t.merchant),
    ).toEqual(['Café “Ünï” 🍣', 'Second', 'Third']);
    b.dispose();
  });

  it('wipe drops the pending write, calls store_wipe, then saves the empty Document', async () => {
    const host = fakeHost();
    const p = createProvider(createJsonFileBacking({ invoke: host.invoke, target: null }));
    await p.transactions.create(tx);
    expect(await p.wipe()).toEqual({ keptAside: null });
    await vi.advanceTimersByTimeAsync(300);
    expect(host.calls.map((c) => c.cmd)).toEqual(['store_wipe', 'store_save']);
    expect(JSON.parse(String(host.calls[1]!.args?.json)).data.transactions).toEqual([]);
  });

  it('a failed wipe keeps the Document and its pending save', async () => {
    const calls: string[] = [];
    const invoke = (async (cmd: string) => {
      calls.push(cmd);
      // eslint-disable-next-line no-throw-literal -- the host rejects with its message as text
      if (cmd === 'store_wipe') throw 'cannot delete vantrel-store.enc: Read-only file system';
      return null;
    }) as Invoke;
    const p = createProvider(createJsonFileBacking({ invoke, target: null }));
    await p.transactions.create(tx);
    await expect(p.wipe()).rejects.toBe('cannot delete vantrel-store.enc: Read-only file system');
    expect(await p.transactions.list()).toHaveLength(1);
    await vi.advanceTimersByTimeAsync(300);
    expect(calls).toEqual(['store_wipe', 'store_save']);
  });

  it('tells where an unreadable file was kept aside by the wipe', async () => {
    const invoke = (async (cmd: string) =>
      cmd === 'store_wipe' ? '/data/vantrel-store.enc.unreadable-20260201-120000' : null) as Invoke;
    const p = createProvider(createJsonFileBacking({ invoke, target: null }));
    expect(await p.wipe()).toEqual({ keptAside: '/data/vantrel-store.enc.unreadable-20260201-120000' });
  });
});

describe('local-storage backing store', () => {
  it('writes the envelope on every commit and erases the key', async () => {
    localStorage.clear();
    const b = createLocalStorageBacking(localStorage);
    const p = createProvider(b);
    await p.init();
    expect(localStorage.getItem(LOCAL_STORAGE_KEY)).toBeNull();
    await p.transactions.create(tx);
    const env = JSON.parse(localStorage.getItem(LOCAL_STORAGE_KEY)!);
    expect(env).toMatchObject({ format: 'vantrel-store', version: 2, exportedAt: new Date(T0).toISOString() });
    expect((await b.load())?.transactions).toHaveLength(1);
    await b.eraseBacking!();
    expect(localStorage.getItem(LOCAL_STORAGE_KEY)).toBeNull();
    expect(await b.load()).toBeUndefined();
  });

  it('a transaction without a date survives a save and a load', async () => {
    localStorage.clear();
    const doc = emptyData();
    doc.transactions.push({ id: 'x', merchant: 'A', amountUsd: 1 } as never);
    localStorage.setItem(LOCAL_STORAGE_KEY, JSON.stringify(toExport(doc)));
    const p = createProvider(createLocalStorageBacking(localStorage));
    await p.init();
    await p.settings.patch({ displayName: 'A' });
    const again = createProvider(createLocalStorageBacking(localStorage));
    await again.init();
    expect(await again.transactions.list()).toEqual([{ id: 'x', merchant: 'A', amountUsd: 1 }]);
  });
});

describe("saves on the host's pages after the first", () => {
  // the host's document route as a test double: it holds the stored text and
  // applies changes only when they make the text the page meant, as the host does
  function routeHost(initial: string) {
    const encoder = new TextEncoder();
    const decoder = new TextDecoder('utf-8', { fatal: true });
    const host = { text: encoder.encode(initial), wholes: 0, patches: 0, refused: 0, fail: null as unknown };
    const storeDocument = async (body: Uint8Array) => {
      if (host.fail !== null) throw host.fail;
      host.wholes++;
      host.text = body.slice();
      return null;
    };
    const refuse = (): never => {
      host.refused++;
      // eslint-disable-next-line no-throw-literal -- the host rejects with its message as text
      throw 'The stored data is not the text these changes were made for';
    };
    const storePatch = async (patch: DocumentPatch) => {
      if (host.fail !== null) throw host.fail;
      const out = new Uint8Array(patch.size);
      let cursor = 0,
        taken = 0,
        at = 0;
      for (const [where, remove, insert] of patch.splices) {
        if (where < cursor || where + remove > host.text.length || at + (where - cursor) + insert > patch.size)
          refuse();
        out.set(host.text.subarray(cursor, where), at);
        at += where - cursor;
        out.set(patch.inserted.subarray(taken, taken + insert), at);
        at += insert;
        taken += insert;
        cursor = where + remove;
      }
      const rest = host.text.subarray(cursor);
      if (at + rest.length !== patch.size) refuse();
      out.set(rest, at);
      if (crc32(out) !== patch.crc) refuse();
      host.patches++;
      host.text = out;
      return null;
    };
    return { host, storeDocument, storePatch, stored: () => decoder.decode(host.text) };
  }

  async function loaded(transactions: number) {
    const doc = emptyData('2026-01-01T00:00:00.000Z');
    for (let i = 0; i < transactions; i++) {
      doc.transactions.push({
        id: `t${i}`,
        date: '2026-01-02',
        merchant: `Shop ${i} ☕`,
        amountUsd: i,
        category: 'necessary',
        icon: 'cart',
        note: null,
        source: 'manual',
        btcPriceUsd: null,
        createdAt: '2026-01-02T00:00:00.000Z',
        updatedAt: '2026-01-02T00:00:00.000Z',
      });
    }
    const text = JSON.stringify(toExport(doc));
    const route = routeHost(text);
    const b = createJsonFileBacking({
      invoke: fakeHost(text).invoke,
      storeDocument: route.storeDocument,
      storePatch: route.storePatch,
    });
    const p = createProvider(b);
    await p.init();
    // priming runs a second after the load, a few runs per task
    await vi.advanceTimersByTimeAsync(PRIME_DELAY_MS + 100);
    return { ...route, b, p };
  }

  it("send only the changes from the file as loaded, and the host's text is what the page meant", async () => {
    const { host, p, stored, b } = await loaded(1200);
    const first = (await p.transactions.list())[700]!;
    await p.confirmed(() => p.transactions.update(first.id, { category: 'discretionary' }));
    await p.confirmed(() => p.transactions.create(tx));
    await p.confirmed(() => p.transactions.remove('t3'));
    expect([host.wholes, host.patches, host.refused]).toEqual([0, 3, 0]);
    // byte for byte what JSON.stringify writes, and the Document the page holds
    const text = stored();
    expect(text).toBe(JSON.stringify(JSON.parse(text)));
    expect(JSON.parse(text).data).toEqual(JSON.parse(JSON.stringify((await p.exportAll()).data)));
    expect(JSON.parse(stored()).data.transactions.map((t: { id: string }) => t.id)).not.toContain('t3');
    b.dispose();
  });

  it('send the whole text when the host holds another one, and after a failed save', async () => {
    const { host, p, stored, b } = await loaded(600);
    vi.spyOn(console, 'error').mockImplementation(() => {});
    // someone else's write came between: the changes do not fit, the whole goes at once
    host.text = new TextEncoder().encode(JSON.stringify(toExport(emptyData())));
    await p.confirmed(() => p.transactions.create({ ...tx, merchant: 'After a refusal' }));
    expect([host.wholes, host.patches, host.refused]).toEqual([1, 0, 1]);
    expect(JSON.parse(stored()).data.transactions).toHaveLength(601);

    await p.confirmed(() => p.transactions.create({ ...tx, merchant: 'Changes again' }));
    expect([host.wholes, host.patches]).toEqual([1, 1]);

    // a failed save leaves the host's text unknown: the retry sends it whole
    host.fail = 'No space left on device';
    await expect(p.confirmed(() => p.transactions.create({ ...tx, merchant: 'Failed' }))).rejects.toThrow(
      'No space left on device',
    );
    host.fail = null;
    await p.confirmed(() => p.transactions.create({ ...tx, merchant: 'After the failure' }));
    expect([host.wholes, host.patches, host.refused]).toEqual([2, 1, 1]);
    expect(
      JSON.parse(stored())
        .data.transactions.map((t: { merchant: string }) => t.merchant)
        .slice(-2),
    ).toEqual(['Changes again', 'After the failure']);
    b.dispose();
  });
});

describe("the first load on the host's pages", () => {
  it('takes the read begun as the page started instead of asking again, once', async () => {
    const host = fakeHost(null);
    const doc = emptyData('2026-01-01T00:00:00.000Z');
    doc.settings.displayName = 'Early';
    let taken = 0;
    const earlyRead = () => (taken++ === 0 ? Promise.resolve(JSON.stringify(toExport(doc))) : null);
    const p = createProvider(createJsonFileBacking({ invoke: host.invoke, earlyRead }));
    await p.init();
    expect((await p.settings.get()).displayName).toBe('Early');
    expect(host.calls.filter((c) => c.cmd === 'store_load')).toHaveLength(0);

    const failing = createProvider(
      createJsonFileBacking({ invoke: host.invoke, earlyRead: () => Promise.reject('The key is missing') }),
    );
    await expect(failing.init()).rejects.toBe('The key is missing');
  });
});
