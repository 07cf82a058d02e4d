// Merchant names as banks write them ("STARBUCKS #1234 SEATTLE WA",
// "POS PURCHASE Starbucks") compared by their meaningful words.

// Words a bank adds around the merchant's name.
const NOISE = new Set([
  'pos',
  'purchase',
  'payment',
  'card',
  'debit',
  'credit',
  'visa',
  'mastercard',
  'contactless',
  'online',
  'transfer',
  'direct',
  'dd',
  'sto',
  'the',
  'inc',
  'llc',
  'ltd',
  'gmbh',
  'www',
  'com',
  'and',
  'from',
  'to',
  'ref',
  'txn',
]);

/** The meaningful words of a merchant text, lower case, without numbers or store codes. */
export function merchantWords(s: string): string[] {
  const out: string[] = [];
  for (const w of s
    .toLowerCase()
    .normalize('NFKD')
    .replace(/[\u0300-\u036f]/g, '')
    .split(/[^a-z]+/)) {
    if (w.length >= 2 && !NOISE.has(w)) out.push(w);
  }
  return out;
}

/** The key under which the user's earlier choice for a merchant is remembered. */
export function merchantKey(s: string): string {
  return merchantWords(s).slice(0, 2).join(' ');
}

/** Same first meaningful word, or one name's words all found in the other. */
export function similarMerchants(a: string, b: string): boolean {
  const wa = merchantWords(a);
  const wb = merchantWords(b);
  if (wa.length === 0 || wb.length === 0) return a.trim().toLowerCase() === b.trim().toLowerCase();
  if (wa[0] === wb[0]) return true;
  const [short, long] = wa.length <= wb.length ? [wa, new Set(wb)] : [wb, new Set(wa)];
  return short.every((w) => long.has(w));
}
