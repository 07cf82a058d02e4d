// A category and icon proposed for a merchant: the user's own latest choice
// for the same merchant first, then a few keyword rules, then a plain default
// the user can change. The import's preview and the new-transaction form use it.
import type { CategoryCode } from './categories';
import { categoryCode, DEFAULT_ICON } from './categories';
import { merchantKey, merchantWords } from './merchants';

export interface Proposal {
  code: CategoryCode;
  icon: string;
  from: 'history' | 'rule' | 'default';
}

export interface PastChoice {
  merchant: string;
  category: string;
  icon: string;
  date: string;
}

/** The latest category and icon per merchant key, income and spending apart. */
export function learnChoices(
  past: Iterable<PastChoice>,
): Map<string, { code: CategoryCode; icon: string; date: string }> {
  const out = new Map<string, { code: CategoryCode; icon: string; date: string }>();
  for (const t of past) {
    const key = merchantKey(t.merchant);
    if (!key) continue;
    const code = categoryCode(t.category);
    const k = `${code === 'i' ? 'in' : 'out'}:${key}`;
    const had = out.get(k);
    if (!had || had.date <= t.date) out.set(k, { code, icon: t.icon, date: t.date });
  }
  return out;
}

type Rule = readonly [words: readonly string[], code: CategoryCode, icon: string];

const SPENDING_RULES: readonly Rule[] = [
  [['coinbase', 'kraken', 'strike', 'river', 'swan', 'bitstamp', 'bitcoin', 'btc', 'cashapp'], 'b', 'bitcoin'],
  [['starbucks', 'coffee', 'cafe', 'espresso', 'costa', 'pret'], 'f', 'coffee'],
  [['mcdonalds', 'burger', 'kfc', 'subway', 'wendys', 'taco', 'domino', 'dominos', 'pizza'], 'f', 'fastfood'],
  [['bar', 'pub', 'brewery', 'tavern'], 'f', 'bar'],
  [['restaurant', 'bistro', 'grill', 'diner', 'sushi', 'ubereats', 'doordash', 'grubhub', 'deliveroo'], 'd', 'dining'],
  [
    [
      'grocery',
      'groceries',
      'supermarket',
      'market',
      'aldi',
      'lidl',
      'kroger',
      'safeway',
      'tesco',
      'walmart',
      'costco',
      'wholefds',
      'whole',
      'trader',
      'rewe',
      'edeka',
    ],
    'n',
    'grocery',
  ],
  [['shell', 'exxon', 'chevron', 'bp', 'esso', 'fuel', 'gas', 'petrol', 'texaco'], 'n', 'fuel'],
  [['uber', 'lyft', 'taxi', 'metro', 'transit', 'rail', 'train', 'bus', 'mta', 'tfl'], 'n', 'transport'],
  [['parking', 'park'], 'n', 'parking'],
  [['rent', 'mortgage', 'landlord', 'hoa'], 'n', 'home'],
  [
    ['electric', 'electricity', 'water', 'utility', 'utilities', 'energy', 'internet', 'comcast', 'verizon', 'att'],
    'n',
    'bills',
  ],
  [['insurance', 'geico', 'allstate', 'progressive'], 'n', 'insurance'],
  [['pharmacy', 'cvs', 'walgreens', 'boots'], 'n', 'pharmacy'],
  [['doctor', 'dental', 'dentist', 'clinic', 'hospital', 'health'], 'n', 'health'],
  [['netflix', 'spotify', 'hulu', 'disney', 'hbo', 'youtube', 'prime'], 'd', 'media'],
  [['amazon', 'amzn', 'ebay', 'etsy', 'target'], 'd', 'shopping'],
  [['gym', 'fitness', 'peloton', 'yoga'], 'd', 'fitness'],
  [['airbnb', 'hotel', 'marriott', 'hilton', 'booking'], 'd', 'hotel'],
  [['airline', 'airlines', 'delta', 'united', 'ryanair', 'easyjet', 'lufthansa', 'expedia'], 'd', 'travel'],
  [['apple', 'google', 'microsoft', 'adobe', 'github', 'dropbox'], 'd', 'software'],
  [['fee', 'fees', 'charge', 'overdraft', 'interest'], 'n', 'fees'],
  [['irs', 'tax', 'taxes', 'hmrc'], 'n', 'taxes'],
  [['atm', 'withdrawal', 'cash'], 'd', 'cash'],
];

const INCOME_RULES: ReadonlyArray<readonly [readonly string[], string]> = [
  [['salary', 'payroll', 'wages', 'wage', 'paycheck', 'adp', 'gusto'], 'salary'],
  [['refund', 'return', 'reversal', 'cashback'], 'refund'],
  [['interest', 'dividend', 'dividends'], 'investment'],
  [['invoice', 'upwork', 'fiverr', 'stripe', 'paypal'], 'freelance'],
];

/** The icon a spending merchant's name points to, or null when no rule knows it. */
export function iconForMerchant(merchant: string): string | null {
  const words = new Set(merchantWords(merchant));
  return SPENDING_RULES.find(([ws]) => ws.some((w) => words.has(w)))?.[2] ?? null;
}

export function proposeCategory(
  merchant: string,
  income: boolean,
  learned: ReadonlyMap<string, { code: CategoryCode; icon: string }>,
): Proposal {
  const key = merchantKey(merchant);
  const had = key ? learned.get(`${income ? 'in' : 'out'}:${key}`) : undefined;
  if (had) return { code: had.code, icon: had.icon, from: 'history' };
  const words = new Set(merchantWords(merchant));
  if (income) {
    for (const [ws, icon] of INCOME_RULES) if (ws.some((w) => words.has(w))) return { code: 'i', icon, from: 'rule' };
    return { code: 'i', icon: 'other-income', from: 'default' };
  }
  for (const [ws, code, icon] of SPENDING_RULES) if (ws.some((w) => words.has(w))) return { code, icon, from: 'rule' };
  return { code: 'd', icon: DEFAULT_ICON.d, from: 'default' };
}
