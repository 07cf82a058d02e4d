// A large store text for the screen benchmarks: `count` transactions spread
// evenly from 16 December 2021 to now, stored oldest first as typed entries
// are, in the data layer's envelope with onboarding done. Every fifth is a
// bitcoin buy, or, with `buys`, that many spread evenly (the others then take
// the four other categories in turn).
export function ledgerStoreText(count = 50_000, { buys } = {}) {
  const cats = ['necessary', 'discretionary', 'wasteful', 'bitcoin', 'income'];
  const others = ['necessary', 'discretionary', 'wasteful', 'income'];
  const every = buys ? count / buys : 0;
  const categoryOf = (i) =>
    !every ? cats[i % 5] : Math.floor((i + 1) / every) > Math.floor(i / every) ? 'bitcoin' : others[i % 4];
  const icons = ['grocery', 'coffee', 'home', 'fuel', 'salary'];
  const start = new Date(2021, 11, 16).getTime();
  const span = Date.now() - start;
  const pad = (n) => String(n).padStart(2, '0');
  const transactions = [];
  for (let i = 0; i < count; i++) {
    const d = new Date(start + Math.floor((span * i) / count));
    transactions.push({
      id: `t${i}`,
      date: `${d.getFullYear()}-${pad(d.getMonth() + 1)}-${pad(d.getDate())}`,
      merchant: i % 50 === 0 ? `Tuition ${i}` : `Shop ${i % 997}`,
      amountUsd: 5 + (i % 200),
      category: categoryOf(i),
      icon: icons[i % 5],
      note: i % 7 === 0 ? 'weekly' : null,
      source: 'manual',
      btcPriceUsd: 20_000 + (i % 60_000),
      createdAt: d.toISOString(),
      updatedAt: d.toISOString(),
    });
  }
  return onboardedStoreText(transactions);
}

/** These transactions in the data layer's envelope, onboarding done, nothing else stored. */
export function onboardedStoreText(transactions, { displayName = 'Ada', at = '2021-12-01T00:00:00.000Z' } = {}) {
  return JSON.stringify({
    format: 'vantrel-store',
    version: 2,
    exportedAt: at,
    data: {
      transactions,
      goals: [],
      accounts: [],
      snapshots: [],
      plaidItems: [],
      wallet: { mode: null, xpub: null, balanceBtc: 0, lastScanAt: null, updatedAt: at },
      settings: { onboardingCompleted: true, displayName, updatedAt: at },
      meta: { createdAt: at },
    },
  });
}
