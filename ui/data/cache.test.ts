import { describe, expect, it } from 'vitest';
import { accountsView } from './accounts';
import { updateAccount } from './cache';
import { runChange } from './change';

describe('page cache (outside the desktop shell)', () => {
  it('wrappers turn failures into error texts', async () => {
    expect(await updateAccount('nope', { name: 'x' })).toEqual({ error: 'account not found' });
    expect(
      await runChange(async () => {
        // eslint-disable-next-line no-throw-literal -- a failure that is no Error still gives its text
        throw 'plain text';
      }),
    ).toEqual({ error: 'plain text' });
  });
});

describe('accountsView', () => {
  it('reduces rows, orders by sortOrder and sums assets and liabilities', () => {
    const v = accountsView([
      {
        id: 'a',
        name: 'A',
        type: 'Cash',
        balanceUsd: 10,
        isLiability: false,
        sortOrder: 2,
        createdAt: '',
        updatedAt: '',
        extra: 1,
      },
      {
        id: 'b',
        name: 'B',
        type: 'Other',
        balanceUsd: 4,
        isLiability: true,
        sortOrder: 1,
        plaidAccountId: 'p',
        createdAt: '',
        updatedAt: '',
      },
    ]);
    expect(v.accounts).toEqual([
      { id: 'b', name: 'B', type: 'Other', balanceUsd: 4, isLiability: true, sortOrder: 1, plaidAccountId: 'p' },
      { id: 'a', name: 'A', type: 'Cash', balanceUsd: 10, isLiability: false, sortOrder: 2, plaidAccountId: null },
    ]);
    expect([v.assetsUsd, v.liabilitiesUsd, v.netNonBtcUsd]).toEqual([10, 4, 6]);
  });
});
