import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { createJsonFileBacking, createLocalStorageBacking, LOCAL_STORAGE_KEY, type Invoke } from './backing';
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
  return { invoke, calls, saves: () => calls.filter((c) => c.cmd === 'store_save'), failSaves: (e: unknown) => { failSave = e; } };
}

const tx = { date: '2026-01-02', merchant: 'Cafe', amountUsd: 4.5, category: 'discretionary' };
const T0 = Date.parse('2026-02-01T12:00:00.000Z');

beforeEach(() => { vi.useFakeTimers(); vi.setSystemTime(T0); });
afterEach(() => { vi.useRealTimers(); vi.restoreAllMocks(); });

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
    expect(saves[0].at).toBe(T0 + 400);
    const json = String(saves[0].args?.json);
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
    expect(host.saves()[0].at).toBe(T0 + 50);
    // nothing pending any more: the timer was cancelled and a second hide writes nothing
    await vi.advanceTimersByTimeAsync(1000);
    window.dispatchEvent(new Event('pagehide'));
    expect(host.saves()).toHaveLength(1);

    await p.settings.patch({ displayName: 'Ada' });
    window.dispatchEvent(new Event('pagehide'));
    expect(host.saves()).toHaveLength(2);
    Object.defineProperty(document, 'visibilityState', { value: 'visible', configurable: true });
  });

  it('logs a failed save without retrying; the next change writes the whole Document', async () => {
    const host = fakeHost();
    const b = createJsonFileBacking({ invoke: host.invoke, target: null });
    const p = createProvider(b);
    const logged: unknown[][] = [];
    vi.spyOn(console, 'error').mockImplementation((...a) => { logged.push(a); });
    host.failSaves('disk full');
    await p.transactions.create(tx);
    await vi.advanceTimersByTimeAsync(300);
    expect(logged).toEqual([['store_save failed:', 'disk full']]);
    await vi.advanceTimersByTimeAsync(5000);
    expect(host.saves()).toHaveLength(1);

    host.failSaves(null);
    await p.transactions.create({ ...tx, merchant: 'Second' });
    await vi.advanceTimersByTimeAsync(300);
    const env = JSON.parse(String(host.saves()[1].args?.json));
    expect(env.data.transactions).toHaveLength(2);
  });

  it('wipe drops the pending write, calls store_wipe, then saves the empty Document', async () => {
    const host = fakeHost();
    const p = createProvider(createJsonFileBacking({ invoke: host.invoke, target: null }));
    await p.transactions.create(tx);
    await p.wipe();
    await vi.advanceTimersByTimeAsync(300);
    expect(host.calls.map((c) => c.cmd)).toEqual(['store_wipe', 'store_save']);
    expect(JSON.parse(String(host.calls[1].args?.json)).data.transactions).toEqual([]);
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
