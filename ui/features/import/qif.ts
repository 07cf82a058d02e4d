// QIF statements: records of lettered lines ("D" date, "T" amount, "P" payee,
// "M" memo, "N" number) ended by "^", after a "!Type:" header. Dates are
// written in many ways ("03/04/2026", "3/4'26"); their order is read from the
// whole file as for CSV.
import { detectDecimalMark, parseAmount } from './amounts';
import { detectDateOrders, parseDate, type DateOrder, type DateOrders } from './dates';
import { ImportError } from './errors';
import { quoted, type ParsedStatement } from './statement';

export const NOT_QIF = "This file isn't a QIF statement.";
export const QIF_INVESTMENT =
  'Investment QIF files hold trades, not spending: export the bank or card account instead.';

interface QifRecord {
  line: number;
  f: Record<string, string>;
}

function readRecords(text: string): QifRecord[] {
  const lines = text.split(/\r\n|\r|\n/);
  const first = lines.findIndex((l) => l.trim() !== '');
  const header = lines[first]?.trim() ?? '';
  if (!/^!(Type|Account|Option)/i.test(header)) throw new ImportError(NOT_QIF);
  if (/^!Type:\s*(Invst|Memorized|Cat|Class)/i.test(header)) throw new ImportError(QIF_INVESTMENT);
  const out: QifRecord[] = [];
  let cur: QifRecord | null = null;
  for (const [i, raw] of lines.entries()) {
    if (i <= first) continue;
    const l = raw.trim();
    const key = l.charAt(0).toUpperCase();
    if (l === '' || key === '!') continue;
    if (key === '^') {
      if (cur) out.push(cur);
      cur = null;
      continue;
    }
    cur ??= { line: i + 1, f: {} };
    // split lines (S, E, $) belong to the whole record, which already has its total
    if (!(key in cur.f)) cur.f[key] = l.slice(1).trim();
  }
  if (cur && Object.keys(cur.f).length > 0) out.push(cur);
  return out;
}

/** The date orders the file's dates allow, for the choice when they disagree. */
export function qifDateOrders(text: string): DateOrders {
  return detectDateOrders(readRecords(text).map((r) => r.f.D ?? ''));
}

export function parseQif(text: string, order?: DateOrder): ParsedStatement {
  const records = readRecords(text);
  const dateOrder = order ?? detectDateOrders(records.map((r) => r.f.D ?? '')).fits[0] ?? 'MDY';
  const decimal = detectDecimalMark(records.map((r) => r.f.T ?? r.f.U ?? ''));
  const out: ParsedStatement = { rows: [], skipped: [] };
  for (const { line, f } of records) {
    const date = f.D ? parseDate(f.D, dateOrder) : null;
    if (!date) {
      out.skipped.push({ line, reason: f.D ? `Unreadable date ${quoted(f.D)}` : 'No date' });
      continue;
    }
    const rawAmount = f.T ?? f.U;
    const amount = rawAmount !== undefined ? parseAmount(rawAmount, decimal) : null;
    if (amount === null) {
      out.skipped.push({ line, reason: rawAmount ? `Unreadable amount ${quoted(rawAmount)}` : 'No amount' });
      continue;
    }
    const merchant = f.P || f.M || (f.N ? `Check ${f.N}` : '');
    if (!merchant) {
      out.skipped.push({ line, reason: 'No description' });
      continue;
    }
    out.rows.push(
      f.M && f.M !== merchant ? { line, date, merchant, amount, memo: f.M } : { line, date, merchant, amount },
    );
  }
  return out;
}
