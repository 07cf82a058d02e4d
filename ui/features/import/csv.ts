// CSV statements: the table read by papaparse (quotes, embedded line breaks,
// the delimiter guessed among comma, semicolon and tab), then a mapping of
// its columns that the user confirms once per bank.
import Papa from 'papaparse';
import { detectDecimalMark, parseAmount, type DecimalMark } from './amounts';
import { detectDateOrders, parseDate, type DateOrder } from './dates';
import { ImportError } from './errors';
import { quoted, type ParsedStatement, type StatementRow } from './statement';

/**
 * Rows of cells, blank rows left out. `lines` holds each row's line (or sheet
 * row) in the file, 1-based, so a skipped row is named where the user sees it.
 */
export type Table = string[][] & { readonly lines?: readonly number[] };

/** A table of `rows` whose rows sit at `lines` of the file. */
export function numberedTable(rows: string[][], lines: readonly number[]): Table {
  // not enumerable: the table still compares and copies as its rows alone
  return Object.defineProperty(rows, 'lines', { value: lines, enumerable: false });
}

/** The file's line of row `i` of `table`. */
export function lineOf(table: Table, i: number): number {
  return table.lines?.[i] ?? i + 1;
}

const LINE_BREAK = /\r\n|\r|\n/g;

/** Which column holds what, and how its values read. Columns are 0-based. */
export interface CsvMapping {
  /** The first row names the columns. */
  header: boolean;
  date: number;
  description: number;
  /** One signed amount column, or separate money-out and money-in columns. */
  amount: number | null;
  debit: number | null;
  credit: number | null;
  dateOrder: DateOrder;
  decimal: DecimalMark;
  /** In a single amount column: "minus-out" when money out is below zero (most banks), "plus-out" when it is above (card statements). */
  sign: 'minus-out' | 'plus-out';
}

export const NOT_A_TABLE = "This file doesn't look like a statement: no rows with a date and an amount were found.";

export function readTable(text: string): Table {
  // The delimiter is guessed as if blank lines were not there (they would count
  // as rows of one cell); then blank lines are kept by the reader and dropped
  // here, so that every row's line in the file is known.
  const { delimiter } = Papa.parse<string[]>(text, {
    delimitersToGuess: [',', ';', '\t', '|'],
    skipEmptyLines: 'greedy',
    preview: 10,
  }).meta;
  const res = Papa.parse<string[]>(text, { delimiter, skipEmptyLines: false });
  const rows: string[][] = [];
  const lines: number[] = [];
  let line = 1;
  for (const r of res.data) {
    if (!Array.isArray(r)) continue;
    if (r.some((c) => c.trim() !== '')) {
      rows.push(r);
      lines.push(line);
    }
    line++;
    // a quoted cell may run over several lines
    for (const c of r) if (c.includes('\n') || c.includes('\r')) line += c.match(LINE_BREAK)?.length ?? 0;
  }
  return numberedTable(rows, lines);
}

const HEADER_WORDS: Record<'date' | 'description' | 'amount' | 'debit' | 'credit', RegExp> = {
  date: /^(?:transaction |posting |posted |booking |value )?date|^datum|^fecha|buchungstag|valuta/i,
  description:
    /desc|payee|merchant|narrat|details|name|memo|particulars|reference|beschreibung|verwendungszweck|concepto|libell/i,
  amount: /^(?:transaction )?amount|^amt|^value$|betrag|importe|montant|^sum/i,
  debit: /debit|withdraw|paid out|money out|spent|outflow|ausgang|soll/i,
  credit: /credit|deposit|paid in|money in|received|inflow|eingang|haben/i,
};

/** The first row names columns when no cell of it reads as a date or an amount while the next row has both. */
export function detectHeader(table: Table): boolean {
  const [first, second] = table;
  if (!first || !second) return false;
  const isDate = (c: string) => parseDate(c, 'MDY') !== null || parseDate(c, 'DMY') !== null;
  const isAmount = (c: string) => /\d/.test(c) && parseAmount(c, '.') !== null;
  const firstData = first.some((c) => isDate(c) || (isAmount(c) && /^[-+(]?\d/.test(c.trim())));
  const secondData = second.some(isDate) && second.some(isAmount);
  return !firstData && secondData;
}

/** The header row as a key for remembering a bank's mapping. */
export function headerKey(table: Table): string | null {
  const [head] = table;
  if (!head || !detectHeader(table)) return null;
  return head.map((c) => c.trim().toLowerCase()).join('|');
}

function columnValues(table: Table, header: boolean, col: number, limit = 500): string[] {
  const out: string[] = [];
  for (let i = header ? 1 : 0; i < table.length && out.length < limit; i++) out.push(table[i]?.[col] ?? '');
  return out;
}

/**
 * A first mapping from the header names and the values: the user confirms or
 * changes it. Null when no date column or no amount column can be found.
 */
export function guessMapping(table: Table): CsvMapping | null {
  if (table.length === 0) return null;
  const header = detectHeader(table);
  const width = Math.max(...table.slice(0, 20).map((r) => r.length));
  const names = header ? (table[0] ?? []).map((c) => c.trim()) : [];
  const byName = (re: RegExp, not: number[] = []) => names.findIndex((n, i) => !not.includes(i) && re.test(n));
  const sample = (col: number) => columnValues(table, header, col, 50).filter((v) => v.trim() !== '');
  const share = (col: number, test: (v: string) => boolean) => {
    const vs = sample(col);
    return vs.length === 0 ? 0 : vs.filter(test).length / vs.length;
  };
  const cols = [...Array(width).keys()];

  let date = byName(HEADER_WORDS.date);
  if (date < 0 || share(date, (v) => detectDateOrders([v]).fits.length > 0) < 0.6) {
    date = cols.find((c) => share(c, (v) => detectDateOrders([v]).fits.length > 0) >= 0.6) ?? -1;
  }
  if (date < 0) return null;
  const isAmount = (v: string) => /\d/.test(v) && parseAmount(v, detectDecimalMark([v])) !== null;
  let debit = byName(HEADER_WORDS.debit, [date]);
  let credit = byName(HEADER_WORDS.credit, [date, debit]);
  let amount = byName(HEADER_WORDS.amount, [date, debit, credit]);
  if (debit < 0 || credit < 0) {
    debit = -1;
    credit = -1;
  }
  if (amount < 0 && debit < 0) {
    // the right-most numeric column that is not the date is usually a balance; prefer the left-most
    amount = cols.find((c) => c !== date && share(c, isAmount) >= 0.6) ?? -1;
  }
  if (amount < 0 && debit < 0) return null;
  const taken = [date, amount, debit, credit];
  let description = byName(HEADER_WORDS.description, taken);
  if (description < 0) {
    // the column with the longest texts that are not numbers
    let best = -1;
    let bestLen = 0;
    for (const c of cols) {
      if (taken.includes(c)) continue;
      const vs = sample(c).filter((v) => !isAmount(v));
      const len = vs.reduce((t, v) => t + v.length, 0);
      if (len > bestLen) [best, bestLen] = [c, len];
    }
    description = best;
  }
  if (description < 0) return null;
  const amountCols = amount >= 0 ? [amount] : [debit, credit];
  const decimal = detectDecimalMark(amountCols.flatMap((c) => columnValues(table, header, c)));
  const orders = detectDateOrders(columnValues(table, header, date));
  return {
    header,
    date,
    description,
    amount: amount >= 0 ? amount : null,
    debit: amount >= 0 ? null : debit,
    credit: amount >= 0 ? null : credit,
    dateOrder: orders.fits[0] ?? 'MDY',
    decimal,
    sign: 'minus-out',
  };
}

/** The date orders the mapped date column allows, for the choice when they disagree. */
export function dateOrdersOf(table: Table, mapping: Pick<CsvMapping, 'header' | 'date'>) {
  return detectDateOrders(columnValues(table, mapping.header, mapping.date, Infinity));
}

export function parseCsvStatement(input: string | Table, mapping: CsvMapping): ParsedStatement {
  const table = typeof input === 'string' ? readTable(input) : input;
  const out: ParsedStatement = { rows: [], skipped: [] };
  const cell = (r: string[], c: number | null) => (c === null || c < 0 ? '' : (r[c] ?? '').trim());
  for (const [i, r] of table.entries()) {
    if (i === 0 && mapping.header) continue;
    const line = lineOf(table, i);
    const rawDate = cell(r, mapping.date);
    const date = rawDate ? parseDate(rawDate, mapping.dateOrder) : null;
    if (!date) {
      out.skipped.push({ line, reason: rawDate ? `Unreadable date ${quoted(rawDate)}` : 'No date' });
      continue;
    }
    let amount: number | null;
    let rawAmount: string;
    if (mapping.amount !== null) {
      rawAmount = cell(r, mapping.amount);
      const a = parseAmount(rawAmount, mapping.decimal);
      amount = a === null ? null : mapping.sign === 'plus-out' ? -a : a;
    } else {
      const out = cell(r, mapping.debit);
      const inn = cell(r, mapping.credit);
      rawAmount = out || inn;
      const o = out ? parseAmount(out, mapping.decimal) : 0;
      const n = inn ? parseAmount(inn, mapping.decimal) : 0;
      // money out is written as a positive figure in its own column (some banks put a minus on it)
      amount = o === null || n === null || (!out && !inn) ? null : Math.abs(n) - Math.abs(o);
    }
    if (amount === null) {
      out.skipped.push({ line, reason: rawAmount ? `Unreadable amount ${quoted(rawAmount)}` : 'No amount' });
      continue;
    }
    const merchant = cell(r, mapping.description).replace(/\s+/g, ' ');
    if (!merchant) {
      out.skipped.push({ line, reason: 'No description' });
      continue;
    }
    const row: StatementRow = { line, date, merchant, amount };
    out.rows.push(row);
  }
  if (out.rows.length === 0 && out.skipped.length === 0) throw new ImportError(NOT_A_TABLE);
  return out;
}
