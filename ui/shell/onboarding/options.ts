// Choice tables of the questionnaire: ids are stored in the answers, texts shown.

export interface Choice {
  id: string;
  title: string;
  sub?: string;
}

export const MOTIVATIONS: readonly Choice[] = [
  { id: 'standard', title: 'Live on a Bitcoin standard', sub: 'Measure my whole financial life in Bitcoin' },
  { id: 'stack', title: 'Stack more Bitcoin', sub: 'Accumulate faster and see my progress' },
  { id: 'goal', title: 'Hit a financial goal', sub: 'A vacation, a home, an emergency fund' },
  { id: 'where', title: 'Understand where my money goes', sub: "I spend, but I'm not always sure on what" },
  { id: 'break', title: 'Break a spending pattern', sub: "There's a category I know I'm wasting on" },
  { id: 'all', title: 'All of the above', sub: 'Honestly, everything' },
];

export type Tone = 'accent' | 'neutral' | 'positive';

export interface JourneyChoice extends Choice {
  reply: string;
  tone: Tone;
  /** Chip on the building step; none for those who have not bought yet. */
  chip: string | null;
}

export const JOURNEYS: readonly JourneyChoice[] = [
  {
    id: 'pre2017',
    title: 'Before 2017',
    sub: 'I was here early',
    reply: "You've held through two full bear markets. Quiet conviction.",
    tone: 'accent',
    chip: "Holder since before '17",
  },
  {
    id: '2017_2020',
    title: '2017 – 2020',
    sub: 'Through the last big cycle',
    reply: "You've watched a cycle play out. You know the drill.",
    tone: 'neutral',
    chip: "Holder since '17–'20",
  },
  {
    id: '2021_2023',
    title: '2021 – 2023',
    sub: 'The most recent wave',
    reply: "You've felt a drawdown — and you're still here.",
    tone: 'neutral',
    chip: "Holder since '21–'23",
  },
  {
    id: 'this_cycle',
    title: 'This cycle',
    sub: 'Fairly recently',
    reply: 'Great moment to get organized. Vantrel grows with you.',
    tone: 'positive',
    chip: 'Holder this cycle',
  },
  {
    id: 'not_yet',
    title: "Haven't bought yet",
    sub: 'Still on the sidelines',
    reply: 'No rush. Vantrel works whether you hold 0 Bitcoin or plenty.',
    tone: 'neutral',
    chip: null,
  },
];

export const CONVICTIONS: readonly Choice[] = [
  { id: 'savings', title: 'Long-term savings' },
  { id: 'retirement', title: 'My retirement plan' },
  { id: 'hedge', title: 'A hedge against the fiat system' },
  { id: 'figuring', title: 'Still figuring it out' },
  { id: 'other', title: 'Something else' },
];

export const STACKING: readonly Choice[] = [
  { id: 'dca_day', title: 'DCA every day' },
  { id: 'dca_week', title: 'DCA every week' },
  { id: 'dca_month', title: 'DCA every month' },
  { id: 'lump', title: 'Lump sums when I can' },
  { id: 'earn', title: 'I earn it', sub: 'Paid in Bitcoin, or I mine' },
  { id: 'not_yet', title: 'Not stacking yet' },
];

export const STORAGE: readonly Choice[] = [
  { id: 'hardware', title: 'A hardware wallet', sub: 'Cold storage I control' },
  { id: 'exchange', title: 'On an exchange', sub: 'Coinbase, River, Strike, etc.' },
  { id: 'custodial', title: 'A custodial app', sub: 'Cash App, PayPal, similar' },
  { id: 'mix', title: 'A mix of places', sub: 'A bit spread around' },
];

export type Denom = 'usd' | 'btc' | 'sats';

export function denomChoices(currencyCode: string): Array<Choice & { id: Denom }> {
  return [
    { id: 'usd', title: `${currencyCode}-first`, sub: 'Keep your currency up front' },
    { id: 'btc', title: 'BTC-first', sub: 'Whole-coin thinking' },
    { id: 'sats', title: 'Sats-first', sub: 'Think in the smallest unit' },
  ];
}

/** Building-step chip per leading unit; always "USD", whatever the currency. */
export const DENOM_CHIPS: Record<Denom, string> = { usd: 'USD-first', btc: 'BTC-first', sats: 'Sats-first' };

export interface WeakChoice extends Choice {
  /** The category name it proposes; empty for "custom", which the user types. */
  proposed: string;
}

export const WEAK_SPOTS: readonly WeakChoice[] = [
  { id: 'dining', title: 'Eating out', proposed: 'Dining' },
  { id: 'shopping', title: 'Shopping', proposed: 'Wasteful' },
  { id: 'subs', title: 'Subscriptions', proposed: 'Subscriptions' },
  { id: 'gadgets', title: 'Gadgets & tech', proposed: 'Gadgets' },
  { id: 'nights', title: 'Nights out', proposed: 'Nights out' },
  { id: 'custom', title: 'Name my own', proposed: '' },
];

export interface GoalChoice extends Choice {
  unit: 'btc' | 'usd';
  proposed: string;
  example: string;
}

export const GOAL_CHOICES: readonly GoalChoice[] = [
  {
    id: 'btc',
    title: 'Stack a Bitcoin target',
    sub: 'Reach a specific BTC amount',
    unit: 'btc',
    proposed: 'Bitcoin target',
    example: '0.50',
  },
  {
    id: 'vacation',
    title: 'Vacation or travel',
    sub: 'Save for a trip that matters',
    unit: 'usd',
    proposed: 'Vacation',
    example: '5000',
  },
  {
    id: 'home',
    title: 'Home down payment',
    sub: 'Working toward owning property',
    unit: 'usd',
    proposed: 'Home down payment',
    example: '60000',
  },
  {
    id: 'fi',
    title: 'Financial independence',
    sub: 'The long game — time and money freedom',
    unit: 'usd',
    proposed: 'Financial independence',
    example: '750000',
  },
  {
    id: 'custom',
    title: 'Something else',
    sub: "I'll define my own goal",
    unit: 'usd',
    proposed: 'My goal',
    example: '1000',
  },
];

export const DISCOVERY: readonly Choice[] = [
  { id: 'google', title: 'Google' },
  { id: 'youtube', title: 'YouTube' },
  { id: 'reddit', title: 'Reddit' },
  { id: 'x', title: 'X' },
  { id: 'someone', title: 'Someone told me' },
  { id: 'other', title: 'Other' },
];

export const GENDERS = [
  { id: 'male', title: 'Male' },
  { id: 'female', title: 'Female' },
  { id: 'na', title: 'Prefer not to say' },
] as const;

export const BTC_DENOMS = [
  { id: 'sats', title: 'Sats', sub: 'Think in the smallest unit — great for stacking' },
  { id: 'btc', title: 'BTC', sub: 'Whole-coin view — clean and precise' },
] as const;

export const ACCOUNT_TYPES = ['Cash', 'Savings', 'Investments', 'Retirement', 'Property', 'Other'] as const;

export interface WalletGuide {
  name: string;
  steps: readonly string[];
}

export const WALLET_GUIDES: readonly WalletGuide[] = [
  {
    name: 'Trezor',
    steps: [
      'Open Trezor Suite and connect your Trezor',
      'Pick your Bitcoin account, then open the account menu (•••)',
      'Choose Show public key (XPUB)',
      'Verify it on your device, then copy and paste it above',
    ],
  },
  {
    name: 'Ledger',
    steps: [
      'Open Ledger Live and select your Bitcoin account',
      'Click the wrench / Edit account (gear) icon',
      'Open Advanced, then reveal the extended public key',
      'Copy the xpub and paste it above',
    ],
  },
  {
    name: 'Coldcard',
    steps: [
      'On the Coldcard: Advanced/Tools → Export Wallet → Generic JSON',
      'Enter 0 when asked for the Account Number, save to microSD',
      'Open the .json file on your computer',
      'Copy the bip84 xpub/zpub value and paste it above',
    ],
  },
  {
    name: 'BitBox',
    steps: [
      'Open the BitBoxApp and select your Bitcoin account',
      'Click Account info (top-right, next to Guide)',
      'Find the extended public key (switch format to zpub if offered)',
      'Click Copy and paste it above',
    ],
  },
  {
    name: 'Sparrow',
    steps: [
      'Open Sparrow and select your wallet',
      'Click Settings in the left menu',
      'In the Keystore section, find your xpub (toggle ⇄ for zpub)',
      'Copy it and paste it above',
    ],
  },
];

export function findChoice<T extends Choice>(list: readonly T[], id: string): T | undefined {
  return list.find((c) => c.id === id);
}
