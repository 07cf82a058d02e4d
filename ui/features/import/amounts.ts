// Amounts as banks write them: "1,234.56", "1.234,56", "-12.00", "(12.00)",
// "12.00-", "€ 12,50", "1'234.50", "12.00 CR".

export type DecimalMark = '.' | ',';

const NEGATIVE_SUFFIX = /(?:-|\s*\b(?:DR|Dr|dr|DB|debit)\.?)$/;
const POSITIVE_SUFFIX = /\s*\b(?:CR|Cr|cr|credit)\.?$/;

/** A signed number, or null when the text holds none (blank counts as none). */
export function parseAmount(raw: string, decimal: DecimalMark): number | null {
  let s = raw.trim();
  if (s === '') return null;
  let negative = false;
  if (/^\(.*\)$/.test(s)) {
    negative = true;
    s = s.slice(1, -1).trim();
  }
  if (POSITIVE_SUFFIX.test(s)) s = s.replace(POSITIVE_SUFFIX, '');
  else if (NEGATIVE_SUFFIX.test(s)) {
    negative = !negative;
    s = s.replace(NEGATIVE_SUFFIX, '');
  }
  // a currency code before or after, signs and blanks of any kind; other letters make it no amount
  s = s.replace(/^[A-Z]{3}(?=[\s\d(+-])|(?<=[\d\s])[A-Z]{3}$/g, '').replace(/[$€£¥₹\s\u00a0\u202f]/g, '');
  if (/^[-−–+]/.test(s)) {
    if (s[0] !== '+') negative = !negative;
    s = s.slice(1);
  }
  const group = decimal === '.' ? /[,']/g : /[.']/g;
  s = s.replace(group, '');
  if (decimal === ',') s = s.replace(',', '.');
  if (!/^(?:\d+(?:\.\d*)?|\.\d+)$/.test(s)) return null;
  const n = Number(s);
  if (!Number.isFinite(n)) return null;
  return negative && n !== 0 ? -n : n;
}

/**
 * The decimal mark the samples use: a last "." or "," followed by one or two
 * digits at the end is a decimal mark; three digits after it say nothing (a
 * thousands group, or three decimals). A point by default.
 */
export function detectDecimalMark(samples: readonly string[]): DecimalMark {
  let dot = 0;
  let comma = 0;
  for (const raw of samples) {
    const s = raw.replace(/[^\d.,]/g, '');
    const m = /([.,])(\d+)$/.exec(s);
    if (!m) continue;
    const other = m[1] === '.' ? ',' : '.';
    if ((m[2] ?? '').length <= 2 || s.slice(0, m.index).includes(other)) {
      if (m[1] === '.') dot++;
      else comma++;
    }
  }
  return comma > dot ? ',' : '.';
}
