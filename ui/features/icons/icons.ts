// The icon set of transactions: spending icons, income sources, and how an
// unknown key (the store's default "cart", or a bank's own key) is shown.

export interface IconInfo {
  key: string;
  label: string;
  color: string;
}

const icon = (key: string, label: string, color: string): IconInfo => ({ key, label, color });

/** Spending icons in the order they are offered (alphabetical by label). */
export const SPEND_ICONS: readonly IconInfo[] = [
  icon('car', 'Auto', '#B35C1E'),
  icon('bar', 'Bars', '#9B51E0'),
  icon('bills', 'Bills', '#00998A'),
  icon('bitcoin', 'Bitcoin', '#F7931A'),
  icon('business', 'Business', '#2D6A9F'),
  icon('cash', 'Cash', '#6E9418'),
  icon('charity', 'Charity', '#D4548A'),
  icon('childcare', 'Childcare', '#6E9418'),
  icon('clothing', 'Clothing', '#9B51E0'),
  icon('coffee', 'Coffee', '#B35C1E'),
  icon('dining', 'Dining', '#9B51E0'),
  icon('games', 'Entertainment', '#9B51E0'),
  icon('fastfood', 'Fast Food', '#B35C1E'),
  icon('fees', 'Fees', '#D4548A'),
  icon('fitness', 'Fitness', '#6E9418'),
  icon('fuel', 'Fuel', '#B35C1E'),
  icon('gambling', 'Gambling', '#9B51E0'),
  icon('gift', 'Gifts', '#D4548A'),
  icon('grocery', 'Grocery', '#6E9418'),
  icon('health', 'Health', '#00998A'),
  icon('home', 'Home', '#2D6A9F'),
  icon('home-improvement', 'Home Repair', '#2D6A9F'),
  icon('hotel', 'Hotels', '#2D6A9F'),
  icon('insurance', 'Insurance', '#00998A'),
  icon('loan', 'Loan', '#9B51E0'),
  icon('other', 'Other', '#8C857A'),
  icon('parking', 'Parking', '#B35C1E'),
  icon('personal-care', 'Personal Care', '#D4548A'),
  icon('pets', 'Pets', '#6E9418'),
  icon('pharmacy', 'Pharmacy', '#00998A'),
  icon('phone', 'Phone', '#2D6A9F'),
  icon('savings', 'Savings', '#6E9418'),
  icon('education', 'School', '#2D6A9F'),
  icon('shopping', 'Shopping', '#D4548A'),
  icon('software', 'Software', '#9B51E0'),
  icon('media', 'Streaming', '#D4548A'),
  icon('taxes', 'Taxes', '#2D6A9F'),
  icon('tobacco', 'Tobacco', '#B35C1E'),
  icon('transport', 'Transit', '#00998A'),
  icon('travel', 'Travel', '#2D6A9F'),
];

/** Income sources in the order they are offered. */
export const INCOME_SOURCES: readonly IconInfo[] = [
  icon('salary', 'Salary', '#6E9418'),
  icon('freelance', 'Freelance', '#2D6A9F'),
  icon('gift', 'Gift', '#D4548A'),
  icon('investment', 'Investment', '#6E9418'),
  icon('refund', 'Refund', '#00998A'),
  icon('other-income', 'Other', '#8C857A'),
];

export const OTHER_ICON: IconInfo = icon('other', 'Other', '#8C857A');

const BY_KEY = new Map<string, IconInfo>();
// Spending entries go in last so that the shared key "gift" reads "Gifts".
for (const i of [...INCOME_SOURCES, ...SPEND_ICONS]) BY_KEY.set(i.key, i);

/** The 45 keys of the set. */
export const ICON_KEYS: readonly string[] = [...BY_KEY.keys()];

/** Label and colour of any key; keys outside the set read "Other". */
export function iconInfo(key: string | null | undefined): IconInfo {
  const found = key ? BY_KEY.get(key) : undefined;
  return found ?? { ...OTHER_ICON, key: key ?? '' };
}

/** Label of a key looked up first in an offered list, then in the whole set, then "Other". */
export function iconLabelIn(list: readonly IconInfo[], key: string | null | undefined): string {
  return list.find((i) => i.key === key)?.label ?? iconInfo(key).label;
}
