// Account types and their colours (dot, bar segment, legend swatch).

/** Types in the order the assets bar and its legend draw them. */
export const ACCOUNT_TYPES = ['Bitcoin', 'Cash', 'Savings', 'Investments', 'Retirement', 'Property', 'Other'] as const;
export type AccountType = (typeof ACCOUNT_TYPES)[number];

/** The types a hand-made asset can take ("Bitcoin" is the wallet's row). */
export const HAND_MADE_TYPES = ['Cash', 'Savings', 'Investments', 'Retirement', 'Property', 'Other'] as const;

export const TYPE_COLORS: Record<AccountType, string> = {
  Cash: '#4C9A6E',
  Savings: '#7C9A8E',
  Investments: '#9A8FB0',
  Retirement: '#B0A07A',
  Property: '#A88B7A',
  Bitcoin: '#F7931A',
  Other: '#BDB6AB',
};

/** Dots and figures of liabilities. */
export const LIABILITY_COLOR = '#C13A2B';
/** Liability bar segments alternate between these two. */
export const LIABILITY_SEGMENT_COLORS = ['#C2453A', '#CD8F84'] as const;

export function isAccountType(type: string): type is AccountType {
  return (ACCOUNT_TYPES as readonly string[]).includes(type);
}

/** The colour of a type; a type outside the list (bank accounts carry their own) is drawn as "Other". */
export function typeColor(type: string): string {
  return isAccountType(type) ? TYPE_COLORS[type] : TYPE_COLORS.Other;
}

/** The dot of an account row: the liability colour, else its type's. */
export function accountColor(a: { type: string; isLiability: boolean }): string {
  return a.isLiability ? LIABILITY_COLOR : typeColor(a.type);
}
