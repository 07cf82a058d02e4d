import { act, cleanup, fireEvent, render, screen, within } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { accountsView } from '../../data/accounts';
import { setNow } from '../../data/clock';
import { emptyData, type Account, type Document, type Goal, type Transaction } from '../../data/schema';
import { type SectionKey, type ShellContext } from '../../features/context';
import { makeShell, WithShell } from '../../features/transactions/shell.fixture';
import { goalsView } from '../../features/goals/progress';
import { buildTransactionsView } from '../../features/transactions/view';
import { resetBtcPrice, setBtcPrice } from '../../market/spot';
import { buildSummary } from '../summary';
import { OverviewScreen } from './OverviewScreen';

vi.setConfig({ testTimeout: 20_000 });

const AT = new Date(2026, 11, 15, 12);
const P = 50_000;

function reducedMotion(on: boolean) {
  window.matchMedia = ((q: string) => ({
    matches: on && q.includes('reduce'),
    media: q,
    onchange: null,
    addEventListener: () => {},
    removeEventListener: () => {},
    addListener: () => {},
    removeListener: () => {},
    dispatchEvent: () => false,
  })) as unknown as typeof window.matchMedia;
}

beforeEach(() => {
  setNow(AT);
  setBtcPrice({ usd: P });
  reducedMotion(true);
});
afterEach(() => {
  cleanup();
  setNow(null);
  resetBtcPrice();
  vi.useRealTimers();
});

function tx(date: string, category: string, amountUsd: number, over: Partial<Transaction> = {}): Transaction {
  return {
    id: `${date}-${category}-${amountUsd}-${over.merchant ?? ''}`,
    date,
    merchant: over.merchant ?? 'Shop',
    amountUsd,
    category,
    icon: 'other',
    note: null,
    source: 'manual',
    btcPriceUsd: P,
    createdAt: '2026-01-01T00:00:00.000Z',
    updatedAt: '',
    ...over,
  };
}

function account(name: string, balanceUsd: number, isLiability = false, type = 'Savings'): Account {
  return { id: name, name, type, balanceUsd, isLiability, sortOrder: 0, createdAt: '', updatedAt: '' };
}

function goal(name: string, over: Partial<Goal> = {}): Goal {
  return {
    id: name,
    name,
    unit: 'usd',
    type: 'custom',
    target: 1_000,
    saved: 0,
    monthly: 0,
    isPrimary: false,
    createdAt: '',
    updatedAt: '',
    ...over,
  };
}

function docOf(over: Partial<Document> & { walletBtc?: number } = {}): Document {
  const { walletBtc, ...rest } = over;
  const d = { ...emptyData('2026-01-01T00:00:00.000Z'), ...rest };
  if (walletBtc !== undefined) d.wallet = { ...d.wallet, mode: 'manual', balanceBtc: walletBtc };
  return d;
}

interface ShowOptions {
  unit?: 'btc' | 'usd';
  denom?: 'sats' | 'btc';
  blur?: boolean;
  loading?: boolean;
  canOpen?: (k: SectionKey) => boolean;
}

function shellFor(doc: Document, o: ShowOptions = {}): ShellContext {
  const accounts = accountsView(doc.accounts);
  return makeShell([], {
    route: 'overview',
    go: vi.fn(),
    data: { ...buildSummary(doc, o.loading ?? false, P, AT, AT.toISOString(), undefined) },
    txData: buildTransactionsView(doc.transactions, o.loading ?? false),
    goalsData: goalsView(doc.goals, P, false),
    accountsData: { ...accounts, loading: false },
    userLoading: o.loading ?? false,
    unit: o.unit ?? 'btc',
    denom: o.denom ?? 'sats',
    blurNetWorth: o.blur ?? false,
  });
}

function show(doc: Document, o: ShowOptions = {}) {
  const shell = shellFor(doc, o);
  const view = render(
    <WithShell shell={shell}>
      <OverviewScreen canOpen={o.canOpen ?? (() => true)} />
    </WithShell>,
  );
  return { shell, ...view };
}

const region = (name: string) => screen.getByRole('region', { name });
/** The element's words as read: its text pieces joined by blanks. */
function text(el: HTMLElement): string {
  // pieces of one element run together (React splits "{n}%" in two); elements are apart
  let out = '';
  let parent: Node | null = null;
  const walk = document.createTreeWalker(el, NodeFilter.SHOW_TEXT);
  for (let n = walk.nextNode(); n; n = walk.nextNode()) {
    out += (n.parentNode === parent ? '' : ' ') + (n.textContent ?? '');
    parent = n.parentNode;
  }
  return out.replace(/\s+/g, ' ').trim();
}

describe('overview figures', () => {
  it.each([
    {
      name: 'the empty Document',
      doc: docOf(),
      netWorth: '0 sats',
      second: '≈ $0',
      legend: ['Bitcoin 0%', 'Everything else 100%'],
      spending: "THIS MONTH'S SPENDING",
      lists: false,
      goal: null,
    },
    {
      name: 'transactions only in October, viewed in December',
      doc: docOf({
        transactions: [
          tx('2026-10-03', 'necessary', 100),
          tx('2026-10-20', 'wasteful', 50, { btcPriceUsd: 25_000 }),
          tx('2026-09-01', 'necessary', 999),
        ],
      }),
      netWorth: '0 sats',
      second: '≈ $0',
      legend: ['Bitcoin 0%', 'Everything else 100%'],
      spending: 'OCTOBER’S SPENDING',
      spendLead: '400,000 sats spent',
      spendSecond: '$150.00',
      lists: true,
      total: '0 sats $0',
      goal: null,
    },
    {
      name: 'a liability larger than all assets',
      doc: docOf({ walletBtc: 0.1, accounts: [account('Savings', 1_000), account('Loan', 20_000, true, 'Other')] }),
      netWorth: '-28,000,000 sats',
      second: '≈ -$14,000',
      legend: ['Bitcoin 0%', 'Everything else 100%'],
      spending: "THIS MONTH'S SPENDING",
      lists: true,
      total: '28M sats -$14,000',
      goal: null,
    },
    {
      name: '150 of wasteful spending against a goal of 300 a month',
      doc: docOf({
        transactions: [tx('2026-12-03', 'wasteful', 150)],
        goals: [goal('Trip', { target: 3_000, saved: 600, monthly: 300 })],
      }),
      netWorth: '0 sats',
      second: '≈ $0',
      legend: ['Bitcoin 0%', 'Everything else 100%'],
      spending: 'THIS MONTH’S SPENDING',
      spendLead: '300,000 sats spent',
      spendSecond: '$150.00',
      lists: true,
      total: '0 sats $0',
      goal: { pct: '20%', pace: '8.0 months away · 15d slower from Wasteful' },
    },
    {
      name: 'a goal with monthly 0',
      doc: docOf({ transactions: [tx('2026-12-03', 'wasteful', 150)], goals: [goal('Trip', { saved: 1_250 })] }),
      netWorth: '0 sats',
      second: '≈ $0',
      legend: ['Bitcoin 0%', 'Everything else 100%'],
      spending: 'THIS MONTH’S SPENDING',
      spendLead: '300,000 sats spent',
      spendSecond: '$150.00',
      lists: true,
      total: '0 sats $0',
      goal: { pct: '125%', pace: 'Set a monthly pace' },
    },
    {
      name: 'a wallet and savings',
      doc: docOf({ walletBtc: 0.5, accounts: [account('Savings', 25_000)] }),
      netWorth: '100,000,000 sats',
      second: '≈ $50,000',
      legend: ['Bitcoin 50%', 'Everything else 50%'],
      spending: "THIS MONTH'S SPENDING",
      lists: true,
      total: '100M sats $50,000',
      goal: null,
    },
  ])('$name', ({ doc, netWorth, second, legend, spending, spendLead, spendSecond, lists, total, goal: g }) => {
    show(doc);
    const nw = region('Your net worth');
    expect(text(within(nw).getByTestId('networth-lead'))).toBe(netWorth);
    expect(text(within(nw).getByTestId('networth-second'))).toBe(second);
    for (const l of legend)
      expect(
        within(nw).getByText((_, el) => el?.tagName === 'SPAN' && text(el as HTMLElement) === l),
      ).toBeInTheDocument();
    const sp = region('Spending');
    expect(within(sp).getByText(spending)).toBeInTheDocument();
    if (spendLead) {
      expect(text(within(sp).getByTestId('spending-lead'))).toBe(spendLead);
      expect(text(within(sp).getByTestId('spending-second'))).toBe(spendSecond);
    } else {
      expect(within(sp).getByText(/^Start adding/).innerHTML).toBe(
        'Start adding your spending to see<br>your month in Bitcoin terms.',
      );
      expect(within(sp).getByRole('button', { name: 'Add spending' })).toBeInTheDocument();
    }
    expect(screen.queryByRole('region', { name: 'Recent Activity' }) !== null).toBe(lists);
    expect(screen.queryByRole('region', { name: 'Net Worth Workbook' }) !== null).toBe(lists);
    if (total)
      expect(text(within(region('Net Worth Workbook')).getByText('Net Worth').closest('div')!)).toBe(
        `Net Worth ${total}`,
      );
    if (g) {
      expect(screen.getByTestId('goal-pct')).toHaveTextContent(g.pct);
      expect(text(screen.getByTestId('goal-pace'))).toBe(g.pace);
    } else {
      expect(screen.queryByText('PRIMARY GOAL')).toBeNull();
    }
  });
});

describe('overview', () => {
  it('shows grey placeholders while the summary loads', () => {
    const { container } = show(docOf(), { loading: true });
    expect(screen.getByLabelText('Loading your overview')).toHaveAttribute('aria-busy', 'true');
    expect(container.querySelectorAll('[aria-busy] > div')).toHaveLength(5);
    expect(screen.queryByRole('region')).toBeNull();
  });

  it('leads with money when the unit is usd, in BTC with three decimals when the denomination is btc', () => {
    const doc = docOf({ walletBtc: 0.5, accounts: [account('Savings', 1_234)] });
    show(doc, { unit: 'usd', denom: 'btc' });
    expect(text(screen.getByTestId('networth-lead'))).toBe('$26,234');
    expect(text(screen.getByTestId('networth-second'))).toBe('≈ 0.5247 BTC');
    cleanup();
    show(doc, { unit: 'btc', denom: 'btc' });
    expect(text(screen.getByTestId('networth-lead'))).toBe('0.525 BTC');
    expect(text(screen.getByTestId('networth-second'))).toBe('≈ $26,234');
  });

  it('fades the figure out and back in when the unit changes', async () => {
    reducedMotion(false);
    vi.useFakeTimers({
      toFake: ['setTimeout', 'clearTimeout', 'requestAnimationFrame', 'cancelAnimationFrame', 'performance'],
    });
    const doc = docOf({ walletBtc: 1 });
    const { rerender } = show(doc, { unit: 'btc' });
    await act(async () => {
      vi.advanceTimersByTime(1_000);
    });
    const figures = () => screen.getByTestId('networth-lead').parentElement!;
    expect(text(screen.getByTestId('networth-lead'))).toBe('100,000,000 sats');
    rerender(
      <WithShell shell={shellFor(doc, { unit: 'usd' })}>
        <OverviewScreen canOpen={() => true} />
      </WithShell>,
    );
    // faded out, still showing the old form
    expect(figures().className).toMatch(/fading/);
    expect(text(screen.getByTestId('networth-lead'))).toBe('100,000,000 sats');
    await act(async () => {
      vi.advanceTimersByTime(140);
    });
    expect(figures().className).not.toMatch(/fading/);
    expect(text(screen.getByTestId('networth-lead'))).toBe('$50,000');
  });

  it('starts hidden with the start-up blur, and Enter, Space or a click toggle it', () => {
    show(docOf({ walletBtc: 1 }), { blur: true });
    const figure = screen.getByRole('button', { name: 'Reveal net worth' });
    expect(within(figure).getByText('Tap to reveal')).toBeInTheDocument();
    fireEvent.click(figure);
    expect(screen.getByRole('button', { name: 'Hide net worth' })).toBe(figure);
    expect(within(figure).queryByText('Tap to reveal')).toBeNull();
    // a native button: Enter and Space press it
    expect(figure.tagName).toBe('BUTTON');
    fireEvent.click(figure);
    expect(figure).toHaveAccessibleName('Reveal net worth');
  });

  it('lists the six newest transactions with signed amounts, and a row opens the sheet', () => {
    const doc = docOf({
      settings: { ...emptyData('x').settings, wastefulName: 'Impulse' },
      transactions: [
        tx('2026-12-01', 'income', 1_000, { merchant: 'Payroll', btcPriceUsd: 100_000 }),
        ...[2, 3, 4, 5, 6, 7, 8].map((d) => tx(`2026-11-0${d}`, 'wasteful', 10 * d, { merchant: `Cafe ${d}` })),
      ],
    });
    const { shell } = show(doc);
    const list = within(region('Recent Activity'))
      .getAllByRole('button')
      .filter((b) => b.textContent !== 'View all');
    expect(list.map((b) => text(b).split(' ').slice(0, 2).join(' '))).toEqual([
      'Payroll Income',
      'Cafe 8',
      'Cafe 7',
      'Cafe 6',
      'Cafe 5',
      'Cafe 4',
    ]);
    expect(text(list[0]!)).toBe('Payroll Income · Dec 1 +1,000,000 sats +$1,000.00');
    expect(text(list[1]!)).toBe('Cafe 8 Impulse · Nov 8 \u2212160,000 sats $80.00');
    fireEvent.click(list[1]!);
    expect(shell.openTxn).toHaveBeenCalledWith(expect.objectContaining({ merchant: 'Cafe 8', code: 'f' }));
    cleanup();
    show(doc, { unit: 'usd' });
    expect(text(within(region('Recent Activity')).getByText('Payroll').closest('button')!)).toBe(
      'Payroll Income · Dec 1 +$1,000.00 +1,000,000 sats',
    );
  });

  it('adds up six local months of buys at their own prices and says how the stacking goes', () => {
    const doc = docOf({
      transactions: [
        tx('2026-12-02', 'bitcoin', 100, { btcPriceUsd: 100_000 }),
        tx('2026-12-09', 'bitcoin', 50, { btcPriceUsd: 0 }),
        tx('2026-11-15', 'bitcoin', 100, { btcPriceUsd: 50_000 }),
        tx('2026-06-30', 'bitcoin', 9_999),
        tx('2026-12-10', 'income', 5_000, { icon: 'bitcoin' }),
      ],
    });
    show(doc);
    const card = region('Accumulation');
    expect(text(within(card).getByTestId('accumulation-lead'))).toBe('+0.0020 BTC');
    // 100,000 at the stored price and 100,000 at the spot price for the buy without one
    expect(within(card).getByText('+200,000 sats this month')).toBeInTheDocument();
    expect(within(card).getByText('Stacking faster this month')).toBeInTheDocument();
    const bars = within(card).getAllByRole('listitem');
    expect(bars.map((b) => b.textContent)).toEqual(['J', 'A', 'S', 'O', 'N', 'D']);
    expect(bars.map((b) => b.querySelector('[data-height]')!.getAttribute('data-height'))).toEqual([
      '3',
      '3',
      '3',
      '3',
      '100',
      '100',
    ]);
    cleanup();
    show(doc, { unit: 'usd' });
    expect(text(screen.getByTestId('accumulation-lead'))).toBe('+$150');
  });

  it('reframes the holding in both leads and compares the price with the average buy', () => {
    const buys = [
      tx('2026-03-01', 'bitcoin', 100, { btcPriceUsd: 50_000 }),
      tx('2026-04-01', 'bitcoin', 100, { btcPriceUsd: 25_000 }),
    ];
    const { shell } = show(docOf({ walletBtc: 0.25, transactions: buys }));
    const card = region('Bitcoin price');
    expect(text(card.querySelector('p')!)).toBe(
      "Your 0.2500 BTC is worth $12,500 today. That number moves with the price — but the 25,000,000 sats behind it don't. Stack the sats; let the price do what it does.",
    );
    // 200 dollars for 600,000 sats: 33,333.33 a coin, and the price of 50,000 is 50 % above it
    const footer = within(card).getByRole('button', { name: /Your average buy/ });
    expect(footer).toHaveAttribute('title', 'See your cost basis on the chart');
    expect(text(footer)).toBe('Your average buy $33,333 ▲ 50.0%');
    fireEvent.click(footer);
    expect(shell.go).toHaveBeenCalledWith('bitcoin');
    cleanup();

    show(docOf({ walletBtc: 0.25, transactions: [tx('2026-03-01', 'bitcoin', 100, { btcPriceUsd: 80_000 })] }), {
      unit: 'usd',
      canOpen: (k) => k !== 'bitcoin',
    });
    expect(text(region('Bitcoin price').querySelector('p')!)).toMatch(
      /^Your \$12,500 in Bitcoin is 0\.2500 BTC today\. That number/,
    );
    expect(screen.queryByRole('button', { name: /Your average buy/ })).toBeNull();
    expect(screen.getByText('Your average buy').parentElement!.textContent).toBe('Your average buy$80,000▼ 37.5%');
    cleanup();

    show(docOf({ transactions: [tx('2026-03-01', 'income', 100, { icon: 'bitcoin' })] }));
    expect(text(within(region('Bitcoin price')).getByRole('button', { name: /Your average buy/ }))).toBe(
      'Your average buy N/A',
    );
  });

  it('lists the wallet and the largest accounts in the workbook, totalled over all accounts', () => {
    const accounts = [
      account('Checking', 900, false, 'Cash'),
      account('Card', 3_000, true, 'Other'),
      account('House', 250_000, false, 'Property'),
      account('Brokerage', 2_500, false, 'Investments'),
      account('Bank thing', 50, false, 'Depository'),
    ];
    show(docOf({ walletBtc: 0.02, accounts, transactions: [tx('2026-12-01', 'necessary', 5)] }));
    const card = region('Net Worth Workbook');
    const rows = within(card).getAllByRole('listitem');
    // the wallet, then three accounts by absolute value; the card debt counts negative
    expect(rows.map(text)).toEqual([
      'Bitcoin 2M sats $1,000',
      'House 500M sats $250,000',
      'Card 6M sats -$3,000',
      'Brokerage 5M sats $2,500',
    ]);
    const dots = rows.map((r) => r.querySelector('span[aria-hidden="true"]') as HTMLElement);
    expect(dots.map((d) => d.style.background || d.style.color)).toEqual([
      'rgb(247, 147, 26)',
      'rgb(168, 139, 122)',
      'rgb(193, 58, 43)',
      'rgb(154, 143, 176)',
    ]);
    expect(text(within(card).getByText('Net Worth').closest('div')!)).toBe('Net Worth 502.9M sats $251,450');
    cleanup();

    // without a wallet: four accounts, money first when it leads
    show(docOf({ accounts, transactions: [tx('2026-12-01', 'necessary', 5)] }), { unit: 'usd', denom: 'btc' });
    expect(within(region('Net Worth Workbook')).getAllByRole('listitem').map(text)).toEqual([
      'House $250,000 5.0000 BTC',
      'Card -$3,000 -0.0600 BTC',
      'Brokerage $2,500 0.0500 BTC',
      'Checking $900 0.0180 BTC',
    ]);
    cleanup();

    // nothing to list: the way to add accounts, while the finances section has a screen
    const { shell } = show(docOf({ transactions: [tx('2026-12-01', 'necessary', 5)] }));
    fireEvent.click(within(region('Net Worth Workbook')).getByRole('button', { name: '+ Add your accounts' }));
    expect(shell.go).toHaveBeenCalledWith('finances');
  });

  it('leads to other sections, and gives no button for a section that has no screen yet', () => {
    const doc = docOf({ transactions: [tx('2026-12-01', 'necessary', 5)], goals: [goal('Trip')] });
    const { shell } = show(doc);
    fireEvent.click(screen.getByRole('button', { name: /^PRIMARY GOAL\s*Trip/ }));
    fireEvent.click(screen.getByRole('button', { name: 'Open Finances' }));
    fireEvent.click(screen.getByRole('button', { name: 'View transactions' }));
    expect(vi.mocked(shell.go).mock.calls.map((c) => c[0])).toEqual(['goals', 'finances', 'spending']);
    cleanup();

    show(doc, { canOpen: (k) => k === 'overview' });
    for (const name of ['View transactions', 'View all', 'Open Finances', /^PRIMARY GOAL/, /Your average buy/]) {
      expect(screen.queryByRole('button', { name })).toBeNull();
    }
    expect(screen.queryByText('View goals')).toBeNull();
    expect(screen.getByText('Trip')).toBeInTheDocument();
  });

  it('counts the net worth up on animation frames and stops at its value, also without frames', async () => {
    reducedMotion(false);
    vi.useFakeTimers({
      toFake: ['setTimeout', 'clearTimeout', 'requestAnimationFrame', 'cancelAnimationFrame', 'performance'],
    });
    show(docOf({ walletBtc: 1 }), { unit: 'usd' });
    const lead = () => text(screen.getByTestId('networth-lead'));
    expect(lead()).toBe('$0');
    await act(async () => {
      vi.advanceTimersByTime(16 * 10);
    });
    const mid = Number(lead().replace(/[$,]/g, ''));
    expect(mid).toBeGreaterThan(0);
    expect(mid).toBeLessThan(50_000);
    await act(async () => {
      vi.advanceTimersByTime(650);
    });
    expect(lead()).toBe('$50,000');
    expect(vi.getTimerCount()).toBe(0);

    // leaving the section mid-count leaves nothing running
    cleanup();
    const { unmount } = show(docOf({ walletBtc: 1 }), { unit: 'usd' });
    await act(async () => {
      vi.advanceTimersByTime(100);
    });
    unmount();
    expect(vi.getTimerCount()).toBe(0);

    // a window that gets no frames still lands on the value, 650 ms plus at most 150 after the start
    vi.stubGlobal('requestAnimationFrame', () => 0);
    show(docOf({ walletBtc: 1 }), { unit: 'usd' });
    await act(async () => {
      vi.advanceTimersByTime(649);
    });
    expect(lead()).toBe('$0');
    await act(async () => {
      vi.advanceTimersByTime(150);
    });
    expect(lead()).toBe('$50,000');
    vi.unstubAllGlobals();
  });
});
