import { act, cleanup, fireEvent, render, screen, waitFor } from '@testing-library/react';
import { afterEach, beforeAll, beforeEach, describe, expect, it, vi } from 'vitest';
import { provider, ready } from '../../data/cache';
import { setNow } from '../../data/clock';
import { setFetchTransport, type CoreResponse } from '../../market/fetch';
import { resetHistoryCache } from '../../market/history';
import { resetPriceSources } from '../../market/price';
import { resetBtcPrice, setBtcPrice } from '../../market/spot';
import { makeShell, record, WithShell } from './shell.fixture';
import { GETTING_PRICE, NewTransactionDialog } from './NewTransactionDialog';
import { toRow } from './row';
import { TransactionSheet } from './TransactionSheet';

// rendering whole screens in jsdom is slow on a busy machine
vi.setConfig({ testTimeout: 20_000 });

beforeAll(() => ready());
beforeEach(async () => {
  await provider.wipe();
  setNow(new Date(2024, 4, 20, 12));
  setBtcPrice({ usd: 90_000 });
});
afterEach(() => {
  cleanup();
  setFetchTransport(null);
  resetHistoryCache();
  setNow(null);
  resetBtcPrice();
  vi.restoreAllMocks();
});

const stored = () => provider.transactions.list();

/** A daily history with these UTC closes; the recent source is down. */
function serveHistory(closes: Record<string, number>) {
  const values = Object.entries(closes).map(([day, y]) => ({ x: Date.parse(`${day}T23:00:00Z`) / 1000, y }));
  setFetchTransport(async (url) => {
    const status = url.includes('/charts/') ? 200 : 503;
    const body = { values };
    return { status, ok: status === 200, json: async () => body, text: async () => JSON.stringify(body) };
  });
}

function openForm(wastefulName = 'Wasteful') {
  const onClose = vi.fn();
  render(
    <WithShell shell={makeShell([])}>
      <NewTransactionDialog open onClose={onClose} wastefulName={wastefulName} />
    </WithShell>,
  );
  return onClose;
}
const type = (label: string | RegExp, value: string) =>
  fireEvent.change(screen.getByLabelText(label), { target: { value } });

describe('NewTransactionDialog', () => {
  it.each([
    [
      'its close from the history',
      { '2024-02-09': 41_000, '2024-02-10': 45_000 },
      45_000,
      'Priced at the close of Feb 10, 2024',
    ],
    ['the spot price when the history does not reach it', { '2023-01-01': 20_000 }, 90_000, "Priced at today's price"],
  ])('prices a back-dated expense at %s and says so before saving', async (_n, closes, price, line) => {
    serveHistory(closes);
    openForm();
    type('AMOUNT', '9');
    type('MERCHANT', 'Cafe');
    type('DATE', '2024-02-10');
    expect(await screen.findByText(line, {}, { timeout: 5000 })).toBeInTheDocument();
    fireEvent.click(screen.getByRole('button', { name: 'Save transaction' }));
    await screen.findByRole('button', { name: 'Saved ✓' }, { timeout: 5000 });
    expect((await stored())[0]).toMatchObject({ date: '2024-02-10', btcPriceUsd: price });
  });

  it('saves an expense with the chosen category, description and date', async () => {
    const onClose = openForm('Dining');
    type('AMOUNT', '$1a2.50');
    expect(screen.getByLabelText('AMOUNT')).toHaveValue('12.50');
    type('MERCHANT', '  Marlow & Sons ');
    type(/DESCRIPTION/, ' lunch ');
    type('DATE', '2024-02-10');
    fireEvent.click(screen.getByRole('button', { name: 'Dining' }));
    expect(screen.getByRole('button', { name: /Coffee/ })).toBeInTheDocument();
    fireEvent.click(screen.getByRole('button', { name: 'Save transaction' }));
    await screen.findByRole('button', { name: 'Saved ✓' });
    expect(await stored()).toMatchObject([
      {
        date: '2024-02-10',
        merchant: 'Marlow & Sons',
        amountUsd: 12.5,
        category: 'wasteful',
        icon: 'coffee',
        note: 'lunch',
        source: 'manual',
        btcPriceUsd: 90_000,
      },
    ]);
    await waitFor(() => expect(onClose).toHaveBeenCalled(), { timeout: 2000 });
  });

  it('before the first price, waits for it ("Getting the bitcoin price…") instead of storing the placeholder', async () => {
    resetBtcPrice();
    resetPriceSources();
    let answer!: (r: CoreResponse) => void;
    setFetchTransport(
      () =>
        new Promise<CoreResponse>((r) => {
          answer = r;
        }),
    );
    try {
      openForm();
      type('AMOUNT', '20');
      type('MERCHANT', 'Grocer');
      fireEvent.click(screen.getByRole('button', { name: 'Save transaction' }));
      expect(await screen.findByText(GETTING_PRICE)).toBeInTheDocument();
      expect(await stored()).toEqual([]);
      const body = { bitcoin: { usd: 99_500 } };
      answer({ status: 200, ok: true, json: async () => body, text: async () => JSON.stringify(body) });
      await screen.findByRole('button', { name: 'Saved ✓' });
      expect(screen.queryByText(GETTING_PRICE)).toBeNull();
      expect((await stored())[0]).toMatchObject({ merchant: 'Grocer', btcPriceUsd: 99_500 });
    } finally {
      setFetchTransport(null);
      resetPriceSources();
    }
  });

  it.each([
    ['Kraken', 'Necessary', 'Bitcoin'],
    ['TESCO EXPRESS 2231', 'Necessary', 'Grocery'],
    ["Joe's Garage", 'Necessary', 'Home'],
    ["Joe's Garage", 'Discretionary', 'Other'],
    ['Tesco', 'Discretionary', 'Grocery'],
  ])('the icon follows the merchant "%s" under %s: %s', (merchant, category, label) => {
    openForm();
    type('MERCHANT', 'Kraken');
    fireEvent.click(screen.getByRole('button', { name: category }));
    type('MERCHANT', merchant);
    expect(screen.getByRole('button', { name: /ICON/ })).toHaveTextContent(label);
  });

  it('keeps an icon picked by hand when the category changes', () => {
    openForm();
    fireEvent.click(screen.getByRole('button', { name: /ICON/ }));
    fireEvent.click(screen.getByRole('option', { name: /Pets/ }));
    fireEvent.click(screen.getByRole('button', { name: 'Bitcoin' }));
    type('MERCHANT', 'Kraken');
    expect(screen.getByRole('button', { name: /Pets/ })).toBeInTheDocument();
    expect(screen.queryByText('Auto-picked · tap to change')).toBeNull();
  });

  it.each([
    ['blank merchant', '5', '  ', 'Add who you paid to save this.'],
    ['two decimal points', '1.2.3', 'Shop', null],
  ])('saves nothing with a %s', async (_n, amount, merchant, hint) => {
    openForm();
    type('AMOUNT', amount);
    type('MERCHANT', merchant);
    fireEvent.click(screen.getByRole('button', { name: 'Save transaction' }));
    if (hint) expect(screen.getByText(hint)).toBeInTheDocument();
    await act(async () => {});
    expect(await stored()).toEqual([]);
  });

  it('saves an income with its source and shows income wording', async () => {
    openForm();
    fireEvent.click(screen.getByRole('button', { name: 'Income' }));
    expect(
      screen.getByText('Log money you were paid. Every amount is priced in Bitcoin the moment you save it.'),
    ).toBeInTheDocument();
    type('AMOUNT', '2000');
    type('WHO PAID YOU?', 'Acme');
    fireEvent.click(screen.getByRole('button', { name: /Freelance/ }));
    fireEvent.click(screen.getByRole('button', { name: 'Save transaction' }));
    await screen.findByRole('button', { name: 'Saved ✓' });
    expect((await stored())[0]).toMatchObject({ category: 'income', icon: 'freelance', date: '2024-05-20' });
  });

  it('shows the refusal in automatic mode and stores nothing', async () => {
    const log = vi.spyOn(console, 'error').mockImplementation(() => {});
    await provider.settings.patch({ txnMode: 'auto' });
    openForm();
    type('AMOUNT', '5');
    type('MERCHANT', 'Shop');
    fireEvent.click(screen.getByRole('button', { name: 'Save transaction' }));
    await screen.findByRole('button', { name: 'Try again' });
    expect(screen.getByText("Couldn't save — check your connection and try again.")).toBeInTheDocument();
    expect(screen.getByText('Auto-sync is on — transactions come from your bank.')).toBeInTheDocument();
    expect(log).toHaveBeenCalledWith('[New transaction] save failed:', expect.anything());
    expect(await stored()).toEqual([]);
  });
});

describe('TransactionSheet', () => {
  it('changes the category at once and keeps it stored', async () => {
    const created = await provider.transactions.create({
      date: '2024-05-02',
      merchant: 'Cafe',
      amountUsd: 9,
      category: 'wasteful',
      icon: 'coffee',
      btcPriceUsd: 45_000,
    });
    render(
      <WithShell shell={makeShell([])}>
        <TransactionSheet row={toRow(created)} onClose={() => {}} />
      </WithShell>,
    );
    expect(screen.getByText('May 2, 2024')).toBeInTheDocument();
    expect(screen.getByText('\u2212$9.00')).toBeInTheDocument();
    expect(screen.getByText('20,000 sats')).toBeInTheDocument();
    fireEvent.click(screen.getByRole('button', { name: 'Necessary' }));
    expect(screen.getByRole('button', { name: 'Necessary' })).toHaveAttribute('aria-pressed', 'true');
    await waitFor(async () => expect((await stored())[0]!.category).toBe('necessary'));
  });

  it('puts the previous category back when the save fails', async () => {
    const row = toRow(record('2024-05-02', 'Ghost', 9, 'wasteful'));
    render(
      <WithShell shell={makeShell([])}>
        <TransactionSheet row={row} onClose={() => {}} />
      </WithShell>,
    );
    fireEvent.click(screen.getByRole('button', { name: 'Necessary' }));
    await waitFor(() =>
      expect(screen.getByRole('button', { name: 'Wasteful' })).toHaveAttribute('aria-pressed', 'true'),
    );
  });

  it('offers no edit or delete for a bank-made transaction, and names its account', () => {
    const row = toRow(
      record('2024-05-02', 'Bank cafe', 9, 'wasteful', {
        source: 'plaid',
        at: '2024-05-02T15:05:00',
        icon: 'cart',
        plaidAccountId: 'p1',
      }),
    );
    render(
      <WithShell shell={makeShell([])}>
        <TransactionSheet row={row} onClose={() => {}} />
      </WithShell>,
    );
    expect(screen.queryByRole('button', { name: 'Edit' })).toBeNull();
    expect(screen.queryByText('Delete transaction')).toBeNull();
    expect(screen.getByText('Synced from your bank — recategorize anytime.')).toBeInTheDocument();
    expect(screen.getByText('Connected bank account')).toBeInTheDocument();
    expect(screen.getByText('May 2, 2024 · 3:05 PM')).toBeInTheDocument();
    expect(screen.getByRole('button', { name: /ICON Other/ })).toBeInTheDocument();
  });

  it('edits a typed-in transaction: a day the history covers takes its close, one it does not keeps the price, today takes spot', async () => {
    serveHistory({ '2024-04-01': 70_000 });
    const created = await provider.transactions.create({
      date: '2024-03-02',
      merchant: 'Cafe',
      amountUsd: 9,
      category: 'wasteful',
      icon: 'coffee',
      btcPriceUsd: 45_000,
    });
    const onClose = vi.fn();
    render(
      <WithShell shell={makeShell([])}>
        <TransactionSheet row={toRow(created)} onClose={onClose} />
      </WithShell>,
    );
    fireEvent.click(screen.getByRole('button', { name: 'Edit' }));
    expect(screen.getByLabelText('AMOUNT')).toHaveValue('9');
    type('MERCHANT', 'Corner cafe');
    type('DATE', '2024-04-01');
    fireEvent.click(screen.getByRole('button', { name: 'Save changes' }));
    await waitFor(() => expect(onClose).toHaveBeenCalled());
    expect((await stored())[0]).toMatchObject({ merchant: 'Corner cafe', date: '2024-04-01', btcPriceUsd: 70_000 });

    cleanup();
    render(
      <WithShell shell={makeShell([])}>
        <TransactionSheet row={toRow((await stored())[0]!)} onClose={onClose} />
      </WithShell>,
    );
    fireEvent.click(screen.getByRole('button', { name: 'Edit' }));
    type('DATE', '2024-01-15');
    fireEvent.click(screen.getByRole('button', { name: 'Save changes' }));
    await waitFor(async () => expect((await stored())[0]!.date).toBe('2024-01-15'));
    expect((await stored())[0]!.btcPriceUsd).toBe(70_000);

    cleanup();
    render(
      <WithShell shell={makeShell([])}>
        <TransactionSheet row={toRow((await stored())[0]!)} onClose={onClose} />
      </WithShell>,
    );
    fireEvent.click(screen.getByRole('button', { name: 'Edit' }));
    type('DATE', '2024-05-20');
    fireEvent.click(screen.getByRole('button', { name: 'Save changes' }));
    await waitFor(async () => expect((await stored())[0]!.btcPriceUsd).toBe(90_000));
  });

  it('deletes after confirming', async () => {
    const created = await provider.transactions.create({
      date: '2024-05-02',
      merchant: 'Cafe',
      amountUsd: 9,
      category: 'wasteful',
    });
    const onClose = vi.fn();
    render(
      <WithShell shell={makeShell([])}>
        <TransactionSheet row={toRow(created)} onClose={onClose} />
      </WithShell>,
    );
    fireEvent.click(screen.getByRole('button', { name: 'Delete transaction' }));
    expect(screen.getByText("Delete this transaction? This can't be undone.")).toBeInTheDocument();
    fireEvent.click(screen.getByRole('button', { name: 'Delete' }));
    await waitFor(() => expect(onClose).toHaveBeenCalled());
    expect(await stored()).toEqual([]);
  });
});
