// A small stored Document for the real-app tests: 3 transactions, 1 goal and
// 2 accounts, onboarding finished.

/** The store envelope of that Document, with the given settings on top. */
export function sampleEnvelope(settings = {}) {
  const at = '2026-11-02T09:00:00.000Z';
  const tx = (i, category) => ({
    id: `t${i}`,
    date: `2026-11-0${i}`,
    merchant: `Shop ${i}`,
    amountUsd: 10 * i,
    category,
    icon: 'cart',
    note: null,
    source: 'manual',
    btcPriceUsd: 90000,
    createdAt: at,
    updatedAt: at,
  });
  const acct = (i) => ({
    id: `a${i}`,
    name: `Account ${i}`,
    type: 'Cash',
    balanceUsd: 100 * i,
    isLiability: false,
    sortOrder: i,
    createdAt: at,
    updatedAt: at,
  });
  return {
    format: 'vantrel-store',
    version: 2,
    exportedAt: at,
    data: {
      transactions: [tx(1, 'necessary'), tx(2, 'wasteful'), tx(3, 'bitcoin')],
      goals: [
        {
          id: 'g1',
          name: 'Stack',
          unit: 'btc',
          type: 'custom',
          target: 1,
          saved: 0.1,
          monthly: 0.01,
          isPrimary: true,
          createdAt: at,
          updatedAt: at,
        },
      ],
      accounts: [acct(1), acct(2)],
      wallet: { mode: null, xpub: null, balanceBtc: 0, lastScanAt: null, updatedAt: at },
      snapshots: [],
      plaidItems: [],
      settings: { displayName: 'Ada', onboardingCompleted: true, lastBackupAt: at, updatedAt: at, ...settings },
      meta: { createdAt: '2025-05-05T05:05:05.005Z' },
    },
  };
}
