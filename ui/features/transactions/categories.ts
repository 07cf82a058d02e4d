// Category codes: screens work with one letter, the store keeps the name.

export type CategoryCode = 'b' | 'n' | 'd' | 'f' | 'i';
export type CategoryName = 'bitcoin' | 'necessary' | 'discretionary' | 'wasteful' | 'income';

export const CATEGORY_NAME: Readonly<Record<CategoryCode, CategoryName>> = {
  b: 'bitcoin',
  n: 'necessary',
  d: 'discretionary',
  f: 'wasteful',
  i: 'income',
};

/** Spending categories in the order they are offered. */
export const SPEND_CODES: readonly CategoryCode[] = ['b', 'n', 'd', 'f'];

export const CATEGORY_COLOR: Readonly<Record<CategoryCode, string>> = {
  b: '#F7931A',
  n: '#2A2620',
  d: '#BDB6AB',
  f: '#C2453A',
  i: '#1F8A5B',
};

/** Icon a new expense starts with per category. */
export const DEFAULT_ICON: Readonly<Record<Exclude<CategoryCode, 'i'>, string>> = {
  b: 'bitcoin',
  n: 'home',
  d: 'other',
  f: 'coffee',
};
export const DEFAULT_SOURCE = 'salary';

// A map, not an object: a stored name such as "toString" must not find an inherited member.
const CODE_OF: ReadonlyMap<string, CategoryCode> = new Map([
  ['bitcoin', 'b'],
  ['necessary', 'n'],
  ['discretionary', 'd'],
  ['wasteful', 'f'],
  ['income', 'i'],
]);

/** Code of a stored category; unknown names count as the watched ("wasteful") category. */
export function categoryCode(name: string | null | undefined): CategoryCode {
  return (name && CODE_OF.get(name)) || 'f';
}

/** Display label; "f" carries the user's own name for it. */
export function categoryLabel(code: string, wastefulName?: string | null): string {
  switch (code) {
    case 'b':
      return 'Bitcoin';
    case 'n':
      return 'Necessary';
    case 'd':
      return 'Discretionary';
    case 'i':
      return 'Income';
    default:
      return wastefulName || 'Wasteful';
  }
}

export function categoryColor(code: string): string {
  return CATEGORY_COLOR[code as CategoryCode] ?? CATEGORY_COLOR.f;
}
