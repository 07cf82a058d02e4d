// Applying a bulk change through the store, and undoing it.
import { describe, expect, it } from 'vitest';
import { logTransaction } from '../transactions/ops';
import { toRow } from '../transactions/row';
import { base, stored, withFreshStore } from '../transactions/store.fixture';
import { applyBulk } from './bulk';

withFreshStore();

describe('applyBulk', () => {
  it('apply then undo puts back each former category and icon', async () => {
    await logTransaction({ ...base, code: 'f', icon: 'coffee' });
    await logTransaction({ ...base, code: 'd', icon: 'coffee' });
    await logTransaction({ ...base, code: 'b', icon: 'bitcoin' });
    const rows = (await stored()).map(toRow);
    const before = (await stored()).map((t) => [t.category, t.icon]);

    const out = await applyBulk(rows, { code: 'n', icon: 'home' });
    expect(out).toMatchObject({ error: null, count: 3 });
    expect((await stored()).map((t) => [t.category, t.icon])).toEqual([
      ['necessary', 'home'],
      ['necessary', 'home'],
      ['necessary', 'home'],
    ]);

    expect(await out.undo!()).toEqual({ error: null });
    expect((await stored()).map((t) => [t.category, t.icon])).toEqual(before);
  });
});
