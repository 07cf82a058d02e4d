import { act, render, screen } from '@testing-library/react';
import { describe, expect, it } from 'vitest';
import { accountsView } from './accounts';
import { cache, createAccount, deleteAccount, ready, updateAccount, useAccounts, useCache } from './cache';
import { runChange } from './change';

function Accounts() {
  const v = useAccounts();
  if (v.loading) return <p>loading</p>;
  return (
    <div>
      <ul>
        {v.accounts.map((a) => (
          <li key={a.id}>{a.name}</li>
        ))}
      </ul>
      <output>{`${v.assetsUsd}/${v.liabilitiesUsd}/${v.netNonBtcUsd}`}</output>
    </div>
  );
}

function Name() {
  const { data } = useCache();
  return <span>name:{data.settings.displayName}</span>;
}

describe('page cache (outside the desktop shell)', () => {
  it('runs over local storage and redraws screens on every change', async () => {
    render(
      <>
        <Accounts />
        <Name />
      </>,
    );
    await act(() => ready());
    expect(cache.loading).toBe(false);

    let made!: { id: string | null; error: string | null };
    await act(async () => {
      made = await createAccount({ name: 'Checking', type: 'Cash', balanceUsd: 1200, isLiability: false });
      await createAccount({ name: 'Card', type: 'Other', balanceUsd: 200, isLiability: true, sortOrder: -1 });
      await new Promise((r) => setTimeout(r, 5));
    });
    expect(made.error).toBeNull();
    expect(made.id).toMatch(/^[0-9a-f-]{36}$/);
    expect(screen.getAllByRole('listitem').map((li) => li.textContent)).toEqual(['Card', 'Checking']);
    expect(screen.getByRole('status').textContent).toBe('1200/200/1000');

    await act(async () => {
      expect(await updateAccount(made.id!, { balanceUsd: 1500 })).toEqual({ error: null });
      expect(await deleteAccount('unknown')).toEqual({ error: null });
      await new Promise((r) => setTimeout(r, 5));
    });
    expect(screen.getByRole('status').textContent).toBe('1500/200/1300');
    expect(JSON.parse(localStorage.getItem('vantrel-store-dev')!).data.accounts).toHaveLength(2);
  });

  it('wrappers turn failures into error texts', async () => {
    expect(await updateAccount('nope', { name: 'x' })).toEqual({ error: 'account not found' });
    expect(
      await runChange(async () => {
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
