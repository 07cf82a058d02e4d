// The words of the save notice and of the close question.

export const SAVE_FAILED_TITLE = "Couldn't save your changes — retrying…";
export const SAVE_FAILED_TEXT =
  'Your changes are kept in this window and Vantrel keeps trying. Leave it open until they are saved.';

const PART_NAMES: Record<string, string> = {
  transactions: 'transactions',
  goals: 'goals',
  accounts: 'accounts',
  snapshots: 'wallet history',
  plaidItems: 'bank connections',
  wallet: 'wallet',
  settings: 'settings',
  meta: 'file details',
};

/** "a", "a and b", "a, b and c" */
function listText(items: readonly string[]): string {
  if (items.length <= 1) return items.join('');
  return `${items.slice(0, -1).join(', ')} and ${items[items.length - 1]}`;
}

/** What the kept-copy note says about the damaged parts. */
export function keptCopyText(parts: readonly string[]): string {
  const names = listText(parts.map((p) => PART_NAMES[p] ?? p));
  return `Vantrel opened without the damaged part (${names}). The file as it was before is kept here:`;
}
