import { act, cleanup, fireEvent, render, screen, waitFor, within } from '@testing-library/react';
import { afterEach, beforeAll, beforeEach, describe, expect, it, vi } from 'vitest';
import { provider, ready } from '../../data/cache';
import { resetBtcPrice, setBtcPrice } from '../../market/spot';
import type { AccountRow, ShellContext } from '../context';
import { makeShell, WithShell } from '../transactions/shell.fixture';
import { FinancesScreen } from './FinancesScreen';

vi.setConfig({ testTimeout: 20_000 });

beforeAll(() => ready());
beforeEach(async () => {
  await provider.wipe();
  setBtcPrice({ usd: 60_000 });
});
afterEach(() => {
  cleanup();
  resetBtcPrice();
  vi.restoreAllMocks();
});

const row = (over: Partial<AccountRow>): AccountRow => ({
  id: 'a',
  name: 'Cash box',
  type: 'Cash',
  balanceUsd: 1234.56,
  isLiability: false,
  sortOrder: 0,
  plaidAccountId: null,
  ...over,
});

function show(accounts: AccountRow[], over: Partial<ShellContext> = {}) {
  const shell = makeShell([], {
    accountsData: { loading: false, accounts, assetsUsd: 0, liabilitiesUsd: 0, netNonBtcUsd: 0 },
    ...over,
  });
  render(
    <WithShell shell={shell}>
      <FinancesScreen />
    </WithShell>,
  );
  return { shell };
}

describe('FinancesScreen', () => {
  it('puts the stored name back when saving it fails', async () => {
    // a row the provider does not hold: its update fails with "account not found"
    const update = vi.spyOn(provider.accounts, 'update');
    show([row({ id: 'ghost' })]);
    const name = screen.getByRole('textbox', { name: 'Account name' });
    fireEvent.change(name, { target: { value: 'Renamed' } });
    fireEvent.blur(name);
    await waitFor(() => expect(update).toHaveBeenCalled());
    await act(() => update.mock.results[0]!.value.catch(() => {}));
    await waitFor(() => expect(name).toHaveValue('Cash box'));
  });

  it('saves a balance only when a new number was typed', async () => {
    const { id } = await provider.accounts.create({
      name: 'Cash box',
      type: 'Cash',
      balanceUsd: 1234.56,
      isLiability: false,
    });
    const update = vi.spyOn(provider.accounts, 'update');
    show([row({ id })]);
    const open = () => fireEvent.click(screen.getByRole('button', { name: /^Balance of Cash box/ }));
    const field = () => screen.getByRole('textbox', { name: 'Balance of Cash box' });

    open();
    expect(field()).toHaveValue('1235');
    fireEvent.blur(field()); // untouched: the cents stay
    open();
    fireEvent.change(field(), { target: { value: '1.2.3' } });
    fireEvent.keyDown(field(), { key: 'Enter' }); // no number
    open();
    fireEvent.change(field(), { target: { value: '' } });
    fireEvent.blur(field()); // empty
    expect(update).not.toHaveBeenCalled();

    open();
    fireEvent.change(field(), { target: { value: '900' } });
    await act(async () => {
      fireEvent.keyDown(field(), { key: 'Enter' });
    });
    expect(update).toHaveBeenCalledWith(id, { balanceUsd: 900 });
    expect(screen.getByRole('button', { name: /^Balance of Cash box/ })).toHaveFocus();
  });

  it('shows a bank-made account as plain text without a remove button', () => {
    show([row({ plaidAccountId: 'p1', name: 'Checking', type: 'depository' })]);
    expect(screen.queryByRole('textbox')).toBeNull();
    expect(screen.queryByRole('button', { name: /^Balance of/ })).toBeNull();
    expect(screen.queryByRole('button', { name: /^Remove/ })).toBeNull();
    expect(screen.getByText('Synced from your bank')).toBeInTheDocument();
    expect(screen.getByText('depository')).toBeInTheDocument();
  });

  it('offers bank sync (header "Sync", "Link an institution") only in automatic mode and once its window exists', () => {
    const auto = { plaid: { loading: false, txnMode: 'auto' as const, items: [] } };
    const addAccounts = () => {
      fireEvent.click(screen.getByRole('button', { name: /Add account or asset/ }));
      return screen.getByRole('dialog', { name: 'Add accounts' });
    };
    show([row({})], auto);
    expect(screen.queryByRole('button', { name: 'Sync' })).toBeNull();
    expect(within(addAccounts()).queryByRole('button', { name: /Link an institution/ })).toBeNull();
    cleanup();

    show([row({})], { hasWindow: (k) => k === 'plaid' });
    expect(screen.queryByRole('button', { name: 'Sync' })).toBeNull(); // manual mode
    cleanup();

    const { shell } = show([row({})], { ...auto, hasWindow: (k) => k === 'plaid' });
    fireEvent.click(screen.getByRole('button', { name: 'Sync' }));
    fireEvent.click(within(addAccounts()).getByRole('button', { name: /Link an institution/ }));
    expect(vi.mocked(shell.openModal).mock.calls).toEqual([['plaid'], ['plaid']]);
  });
});
