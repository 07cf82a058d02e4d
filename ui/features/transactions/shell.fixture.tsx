// A minimal shell context over real transaction rows, for screen tests.
import type { ReactNode } from 'react';
import { vi } from 'vitest';
import { ShellProvider, type ShellContext, type TxnRow, type UserSummary } from '../context';
import { buildTransactionsView } from './view';
import type { TxnRecord } from './row';

export function makeShell(
  records: TxnRecord[],
  over: Partial<ShellContext> = {},
  user: Partial<UserSummary> = {},
): ShellContext {
  const noop = () => {};
  return {
    route: 'spending',
    go: noop,
    openModal: vi.fn(),
    closeModal: noop,
    modal: null,
    openTxn: vi.fn() as (r: TxnRow) => void,
    closeTxn: noop,
    openNotifs: noop,
    unread: 0,
    notifItems: [],
    markRead: noop,
    markAll: noop,
    data: {
      wastefulName: 'Wasteful',
      hasWallet: false,
      walletSource: null,
      holdingsBtc: 0,
      ...user,
    } as UserSummary,
    txData: buildTransactionsView(records, false),
    goalsData: { goals: [], primary: null, hasAny: false, loading: false },
    accountsData: { loading: false, accounts: [], assetsUsd: 0, liabilitiesUsd: 0, netNonBtcUsd: 0 },
    plaid: { loading: false, txnMode: 'manual', items: [] },
    userLoading: false,
    userName: '',
    userInitial: '',
    unit: 'btc',
    setUnit: noop,
    denom: 'sats',
    setDenom: noop,
    currency: 'USD',
    setCurrency: noop,
    blurNetWorth: false,
    setBlurNetWorth: noop,
    moreContrast: false,
    setMoreContrast: noop,
    ...over,
  };
}

export function WithShell({ shell, children }: { shell: ShellContext; children: ReactNode }) {
  return (
    <ShellProvider navigation={shell} display={shell} views={shell}>
      {children}
    </ShellProvider>
  );
}

let n = 0;
export function record(
  date: string,
  merchant: string,
  amountUsd: number,
  category = 'necessary',
  over: Partial<TxnRecord> = {},
): TxnRecord {
  n += 1;
  return {
    id: `id${n}`,
    date,
    merchant,
    amountUsd,
    category,
    icon: 'home',
    note: null,
    source: 'manual',
    btcPriceUsd: 50_000,
    createdAt: `2024-01-01T00:00:${String(n % 60).padStart(2, '0')}.000Z`,
    ...over,
  };
}
