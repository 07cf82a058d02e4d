import { describe, expect, it } from 'vitest';
import { createDataCache, type DataCache } from './data-cache';
import { toExport } from './envelope';
import { createProvider, type BackingStore } from './provider';
import { emptyData, type Document } from './schema';

function backing(stored?: Document, load?: () => Promise<Document | undefined>): BackingStore & { loads: number } {
  const b = {
    kind: 'local-storage' as const,
    loads: 0,
    load: async () => {
      b.loads++;
      return load ? load() : stored;
    },
    persist: () => {},
  };
  return b;
}

/** Resolves at the cache's next notification. */
function notified(dc: DataCache): Promise<void> {
  return new Promise((resolve) => {
    const off = dc.subscribe(() => {
      off();
      resolve();
    });
  });
}

describe('shared data cache', () => {
  it('starts loading with an empty Document and fills after the first load', async () => {
    const stored = emptyData('2024-01-01T00:00:00.000Z');
    stored.settings.displayName = 'Ada';
    stored.transactions.push(
      { id: 'a', date: '2024-01-02', merchant: 'A' } as never,
      { id: 'b', date: '', merchant: 'B' } as never,
      { id: 'c', merchant: 'C' } as never,
    );
    stored.accounts.push({ id: 'x', sortOrder: 2 } as never, { id: 'y', sortOrder: 1 } as never);
    const dc = createDataCache(createProvider(backing(stored)));
    expect(dc.cache.loading).toBe(true);
    expect(dc.cache.data.settings.displayName).toBe('');
    let n = 0;
    dc.subscribe(() => n++);
    await dc.ready();
    expect(n).toBe(1);
    expect(dc.cache.loading).toBe(false);
    expect(dc.cache.data.settings.displayName).toBe('Ada');
    expect(dc.cache.data.transactions.map((t) => t.id)).toEqual(['a']);
    expect(await dc.provider.transactions.list()).toHaveLength(3);
    expect(dc.cache.data.accounts.map((a) => a.id)).toEqual(['y', 'x']);
    expect(dc.cache.data.meta.createdAt).toBe('2024-01-01T00:00:00.000Z');
  });

  it('starts one load however often ready is called', async () => {
    const b = backing();
    const dc = createDataCache(createProvider(b));
    const [r1, r2, r3] = [dc.ready(), dc.ready(), dc.ready()];
    expect(r1).toBe(r2);
    expect(r2).toBe(r3);
    await r1;
    expect(b.loads).toBe(1);
  });

  it('a failed first load keeps loading, stays empty, is not retried and hears no commits', async () => {
    const b = backing(undefined, async () => {
      throw new Error('Not a Vantrel store file');
    });
    const dc = createDataCache(createProvider(b));
    await expect(dc.ready()).rejects.toThrow('Not a Vantrel store file');
    await expect(dc.ready()).rejects.toThrow('Not a Vantrel store file');
    expect(b.loads).toBe(1);
    let n = 0;
    dc.subscribe(() => n++);
    await dc.provider.settings.patch({ displayName: 'X' });
    await new Promise((r) => setTimeout(r, 5));
    expect(n).toBe(0);
    expect(dc.cache.loading).toBe(true);
    expect(dc.cache.data.settings.displayName).toBe('');
  });

  it('refreshes after a commit with a new data object; a low sortOrder lists first', async () => {
    const dc = createDataCache(createProvider(backing()));
    await dc.ready();
    await dc.provider.accounts.create({ name: 'A', type: 'Cash', balanceUsd: 1, isLiability: false });
    await notified(dc);
    const before = dc.cache.data;
    const next = notified(dc);
    await dc.provider.accounts.create({
      name: 'First',
      type: 'Cash',
      balanceUsd: 1,
      isLiability: false,
      sortOrder: -5,
    });
    await next;
    expect(dc.cache.data).not.toBe(before);
    expect(dc.cache.data.accounts.map((a) => a.name)).toEqual(['First', 'A']);
    expect(before.accounts.map((a) => a.name)).toEqual(['A']);
  });

  it('coalesces a burst of changes into one refresh that shows all of them', async () => {
    const dc = createDataCache(createProvider(backing()));
    await dc.ready();
    let n = 0;
    dc.subscribe(() => n++);
    for (let i = 0; i < 50; i++)
      await dc.provider.transactions.create({
        date: '2026-01-01',
        merchant: `m${i}`,
        amountUsd: i,
        category: 'necessary',
      });
    await notified(dc);
    expect(n).toBe(1);
    expect(dc.cache.data.transactions).toHaveLength(50);
  });

  it('a change made by a listener leads to a further refresh, not a nested one', async () => {
    const dc = createDataCache(createProvider(backing()));
    await dc.ready();
    const seen: string[] = [];
    let depth = 0;
    dc.subscribe(() => {
      depth++;
      seen.push(`${dc.cache.data.settings.displayName}@${depth}`);
      if (dc.cache.data.settings.displayName === 'one') void dc.provider.settings.patch({ displayName: 'two' });
      depth--;
    });
    await dc.provider.settings.patch({ displayName: 'one' });
    await notified(dc);
    await notified(dc);
    expect(seen).toEqual(['one@1', 'two@1']);
  });

  it('after a restore the cache carries the backup meta', async () => {
    const dc = createDataCache(createProvider(backing()));
    await dc.ready();
    const next = notified(dc);
    await dc.provider.importAll(toExport(emptyData('2018-08-08T08:08:08.008Z')));
    await next;
    expect(dc.cache.data.meta.createdAt).toBe('2018-08-08T08:08:08.008Z');
  });
});
