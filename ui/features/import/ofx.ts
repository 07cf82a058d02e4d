// OFX and QFX statements, both the 1.x SGML form (elements without closing
// tags, a plain-text header) and the 2.x XML form. Only the statement
// transactions are read, so one tolerant pass over the tags serves both.
import { detectDecimalMark, parseAmount } from './amounts';
import { parseDate } from './dates';
import { ImportError } from './errors';
import { quoted, type ParsedStatement, type StatementRow } from './statement';

export const NOT_OFX = "This file isn't an OFX or QFX statement.";

const ENTITIES: Record<string, string> = { amp: '&', lt: '<', gt: '>', quot: '"', apos: "'", nbsp: '\u00a0' };

function unescape(s: string): string {
  return s.replace(/&(#x?[0-9a-f]+|[a-z]+);/gi, (all, e: string) => {
    if (e[0] === '#') {
      const code = e[1] === 'x' || e[1] === 'X' ? parseInt(e.slice(2), 16) : parseInt(e.slice(1), 10);
      return Number.isFinite(code) && code > 0 && code <= 0x10ffff ? String.fromCodePoint(code) : all;
    }
    return ENTITIES[e.toLowerCase()] ?? all;
  });
}

type Fields = Record<string, string>;

export function parseOfx(text: string): ParsedStatement {
  const start = text.search(/<OFX>/i);
  if (start < 0 || !/^\s*(?:OFXHEADER|<\?xml|<\?OFX|<OFX>)/i.test(text)) throw new ImportError(NOT_OFX);
  const lineAt = lineCounter(text);
  const tag = /<(\/?)([A-Za-z0-9_.]+)[^>]*>([^<]*)/g;
  tag.lastIndex = start;
  const found: Array<{ at: number; f: Fields }> = [];
  let currency: string | null = null;
  let cur: { at: number; f: Fields } | null = null;
  let m: RegExpExecArray | null;
  while ((m = tag.exec(text))) {
    const closing = m[1] === '/';
    const name = (m[2] ?? '').toUpperCase();
    const value = unescape((m[3] ?? '').trim());
    if (name === 'STMTTRN') {
      if (cur) found.push(cur);
      cur = closing ? null : { at: m.index, f: {} };
    } else if (!closing && value !== '') {
      if (cur) {
        // NAME inside PAYEE and NAME of the transaction: the first one stands
        if (!(name in cur.f)) cur.f[name] = value;
      } else if (name === 'CURDEF' && !currency) currency = value.toUpperCase();
    }
  }
  if (cur) found.push(cur);

  const decimal = detectDecimalMark(found.map((t) => t.f.TRNAMT ?? ''));
  const out: ParsedStatement = { rows: [], skipped: [], currency };
  for (const { at, f } of found) {
    const line = lineAt(at);
    const date = f.DTPOSTED ? parseDate(f.DTPOSTED.slice(0, 8), 'YMD') : null;
    if (!date) {
      out.skipped.push({ line, reason: f.DTPOSTED ? `Unreadable date ${quoted(f.DTPOSTED)}` : 'No date' });
      continue;
    }
    const amount = f.TRNAMT !== undefined ? parseAmount(f.TRNAMT, decimal) : null;
    if (amount === null) {
      out.skipped.push({ line, reason: f.TRNAMT ? `Unreadable amount ${quoted(f.TRNAMT)}` : 'No amount' });
      continue;
    }
    const merchant = f.NAME || f.MEMO || (f.CHECKNUM && `Check ${f.CHECKNUM}`) || '';
    if (!merchant) {
      out.skipped.push({ line, reason: 'No description' });
      continue;
    }
    const row: StatementRow = { line, date, merchant, amount };
    if (f.FITID) row.fitid = f.FITID;
    if (f.MEMO && f.MEMO !== merchant) row.memo = f.MEMO;
    out.rows.push(row);
  }
  return out;
}

/** Line number of a character offset, for offsets asked in increasing order. */
function lineCounter(text: string): (at: number) => number {
  let pos = 0;
  let line = 1;
  return (at) => {
    for (; pos < at; pos++) if (text.charCodeAt(pos) === 10) line++;
    return line;
  };
}
