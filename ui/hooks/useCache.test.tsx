import { act, render, screen } from '@testing-library/react';
import { describe, expect, it } from 'vitest';
import { cache, createAccount, deleteAccount, ready, updateAccount } from '../data/cache';
import { useAccounts, useCache } from './useCache';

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
});
