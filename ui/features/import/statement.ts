// What every statement reader gives: rows in the statement's own currency and
// the lines it could not use, each with the reason shown in the preview.

export interface StatementRow {
  /** Line (or record) of the file the row came from, 1-based. */
  line: number;
  /** YYYY-MM-DD. */
  date: string;
  merchant: string;
  /** Signed: below zero is money out, above zero money in. */
  amount: number;
  /** The bank's own identifier of the transaction (OFX FITID). */
  fitid?: string;
  memo?: string;
}

export interface SkippedLine {
  line: number;
  reason: string;
}

export interface ParsedStatement {
  rows: StatementRow[];
  skipped: SkippedLine[];
  /** The currency the file names (OFX CURDEF), when it names one. */
  currency?: string | null;
}

/** Text of a cell for a reason line: short, quoted. */
export function quoted(s: string): string {
  const t = s.trim();
  return `“${t.length > 24 ? `${t.slice(0, 23)}…` : t}”`;
}
