// CSV text as spreadsheets read it: cells joined by ",", lines by CRLF, no line
// ending after the last line and no byte-order mark.
import { toFixedDecimal } from '../../market/currency';

export type Cell = string | number | null | undefined;

const NEEDS_QUOTES = /[",\r\n]/;

/** A cell's text; quoted, with inner quotes doubled, when it holds a quote, comma or line break. */
export function csvCell(value: Cell): string {
  const s = value === null || value === undefined ? '' : String(value);
  return NEEDS_QUOTES.test(s) ? `"${s.replace(/"/g, '""')}"` : s;
}

export function csvText(lines: readonly (readonly Cell[])[]): string {
  return lines.map((cells) => cells.map(csvCell).join(',')).join('\r\n');
}

/** A number with a point, exactly `digits` decimals and no grouping; a zero is never signed. */
export function csvNumber(n: number, digits: number): string {
  const s = toFixedDecimal(Number.isFinite(n) ? n : 0, digits);
  return /^-0(\.0*)?$/.test(s) ? s.slice(1) : s;
}

/** A whole number, halves away from zero. */
export function csvWhole(n: number): string {
  const r = Math.sign(n) * Math.round(Math.abs(n));
  return csvNumber(r, 0);
}
