import { cleanup, fireEvent, render, screen, within } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { setNow } from '../../data/clock';
import { resetBtcPrice, setBtcPrice } from '../../market/spot';
import { makeShell, record, WithShell } from '../transactions/shell.fixture';
import { SpendingScreen } from './SpendingScreen';

// rendering whole screens in jsdom is slow on a busy machine
vi.setConfig({ testTimeout: 20_000 });

beforeEach(() => {
  setNow(new Date(2024, 4, 20, 12));
  setBtcPrice({ usd: 100_000 });
});
afterEach(() => {
  cleanup();
  setNow(null);
  resetBtcPrice();
});

function show(records: Parameters<typeof makeShell>[0], over?: Parameters<typeof makeShell>[1]) {
  const shell = makeShell(records, over);
  render(
    <WithShell shell={shell}>
      <SpendingScreen />
    </WithShell>,
  );
  return shell;
}

describe('SpendingScreen', () => {
  it('opens on the month of the newest transaction, and "Month" jumps to today', () => {
    show([record('2024-03-12', 'Grocer', 50), record('2024-02-02', 'Older', 10)]);
    expect(screen.getByRole('button', { name: 'March 2024' })).toHaveAttribute('aria-pressed', 'true');
    expect(screen.getByText('Grocer')).toBeInTheDocument();
    expect(screen.queryByText('Older')).toBeNull();
    fireEvent.click(screen.getByRole('button', { name: 'March 2024' }));
    expect(screen.getByRole('button', { name: 'Month' })).toHaveAttribute('aria-pressed', 'true');
    expect(screen.getByText('No transactions match.')).toBeInTheDocument();
  });

  it('shows no button that would open nothing: Export and the bank Connect wait for their windows', () => {
    show([record('2024-05-02', 'Bakery', 12.5)]);
    expect(screen.queryByRole('button', { name: 'Export' })).toBeNull();
    // only the wallet's Connect: the wallet dialog exists, the bank window does not
    expect(screen.getAllByRole('button', { name: 'Connect' })).toHaveLength(1);
    cleanup();
    const shell = show([record('2024-05-02', 'Bakery', 12.5)], {
      hasWindow: (k) => k === 'export-txns' || k === 'plaid',
    });
    fireEvent.click(screen.getByRole('button', { name: 'Export' }));
    expect(shell.openModal).toHaveBeenCalledWith('export-txns');
    expect(screen.getAllByRole('button', { name: 'Connect' })).toHaveLength(2);
  });

  it('Share opens the breakdown share window for the period, drawing until the card exists', () => {
    show([record('2024-05-02', 'Bakery', 12.5)]);
    fireEvent.click(screen.getByRole('button', { name: 'Share this breakdown' }));
    const dialog = screen.getByRole('dialog', { name: 'Share your breakdown' });
    expect(dialog).toHaveTextContent('A picture of May 2024, drawn on your Mac. Nothing is uploaded.');
    expect(dialog).toHaveTextContent('Drawing your card…');
    expect(screen.getByRole('radio', { name: 'Amounts' })).toHaveAttribute('aria-checked', 'true');
    for (const name of ['Save & copy text', 'Image only', 'Text only'])
      expect(screen.getByRole('button', { name })).toBeDisabled();
  });

  it('finds an amount by search, offers bulk edit, and says when nothing matches', () => {
    show([record('2024-05-02', 'Bakery', 12.5), record('2024-05-03', 'Tram', 7)]);
    const search = screen.getByPlaceholderText("Search this month's transactions…");
    fireEvent.change(search, { target: { value: '12.5' } });
    expect(screen.getByText('Bakery')).toBeInTheDocument();
    expect(screen.queryByText('Tram')).toBeNull();
    expect(screen.getByRole('button', { name: 'Bulk Edit' })).toBeInTheDocument();
    fireEvent.change(search, { target: { value: ' tea ' } });
    expect(screen.getByText('No transactions match “tea”.')).toBeInTheDocument();
  });

  it('shows the strip with spending, income and the ring without income', () => {
    show([
      record('2024-05-02', 'Pay', 100, 'income', { btcPriceUsd: 100_000 }),
      record('2024-05-03', 'Food', 60, 'necessary', { btcPriceUsd: 60_000 }),
    ]);
    const strip = screen.getByText('Total spent').parentElement!;
    expect(within(strip).getByText('100,000 sats')).toBeInTheDocument();
    expect(within(strip).getByText('$60.00')).toBeInTheDocument();
    expect(screen.getByText('+$100.00')).toBeInTheDocument();
    const legend = screen.getByRole('list');
    expect(
      within(legend)
        .getAllByRole('button')
        .map((b) => b.textContent),
    ).toEqual(['Necessary$60.00100,000 sats']);
  });

  it('filters the table from a breakdown slice and clears the filter', () => {
    show([record('2024-05-02', 'Cafe', 5, 'wasteful', { icon: 'coffee' }), record('2024-05-03', 'Rent', 900)]);
    fireEvent.click(screen.getByRole('button', { name: /^Wasteful/ }));
    expect(screen.getByText('1 transaction')).toBeInTheDocument();
    expect(screen.queryByText('Rent')).toBeNull();
    fireEvent.click(screen.getByRole('button', { name: 'Clear filter' }));
    expect(screen.getByText('Rent')).toBeInTheDocument();
  });

  it('shows one card for an empty Document, with the statement upload once its window exists', () => {
    const shell = makeShell([]);
    const { unmount } = render(
      <WithShell shell={shell}>
        <SpendingScreen />
      </WithShell>,
    );
    expect(screen.getByText('No transactions for this month yet')).toBeInTheDocument();
    expect(screen.queryByRole('button', { name: 'Upload statement' })).toBeNull();
    expect(screen.queryByRole('table')).toBeNull();
    unmount();
    render(
      <WithShell shell={{ ...shell, hasWindow: (k) => k === 'csv' }}>
        <SpendingScreen />
      </WithShell>,
    );
    fireEvent.click(screen.getByRole('button', { name: 'Upload statement' }));
    expect(shell.openModal).toHaveBeenCalledWith('csv');
  });

  it('shows placeholders while loading', () => {
    const shell = makeShell([]);
    render(
      <WithShell shell={{ ...shell, txData: { ...shell.txData, loading: true } }}>
        <SpendingScreen />
      </WithShell>,
    );
    expect(screen.getByLabelText('Loading transactions')).toHaveAttribute('aria-busy', 'true');
  });
});
