import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { describe, expect, it } from 'vitest';
import { detectDecimalMark, parseAmount } from './amounts';
import { dateOrdersOf, guessMapping, headerKey, parseCsvStatement, readTable } from './csv';
import { detectDateOrders, parseDate } from './dates';
import { ImportError, TOO_LARGE } from './errors';
import { parseOfx } from './ofx';
import { checkSize, openStatement } from './open';
import { parseQif } from './qif';

const fixture = (name: string) => new Uint8Array(readFileSync(join(import.meta.dirname, 'fixtures', name)));
const open = (name: string) => openStatement(name, fixture(name));
const table = (name: string) => {
  const f = open(name);
  if (f.kind !== 'table') throw new Error(`${name} is not a table`);
  return f;
};

describe('amounts', () => {
  it.each([
    ['1,234.56', '.', 1234.56],
    ['1.234,56', ',', 1234.56],
    ['-1.234,56', ',', -1234.56],
    ['(12.00)', '.', -12],
    ['12.00-', '.', -12],
    ['€ 12,50', ',', 12.5],
    ["1'234.50", '.', 1234.5],
    ['1 234,50', ',', 1234.5],
    ['12.00 CR', '.', 12],
    ['12.00 DR', '.', -12],
    ['−7.5', '.', -7.5],
    ['$-3', '.', -3],
    ['', '.', null],
    ['abc', '.', null],
    ['1.2.3', '.', null],
    ['EUR 12,50', ',', 12.5],
    ['12.50 USD', '.', 12.5],
    ['Merchant 0 Shop', '.', null],
  ] as const)('%s with %s as decimal mark reads %s', (raw, mark, want) => {
    expect(parseAmount(raw, mark)).toBe(want);
  });

  it('reads the decimal mark from the column, not from one value', () => {
    expect(detectDecimalMark(['-1.234,56', '2.500,00', '12,5'])).toBe(',');
    expect(detectDecimalMark(['1,234.56', '12.50'])).toBe('.');
    // "1.234" alone says nothing: a point by default
    expect(detectDecimalMark(['1.234'])).toBe('.');
  });
});

describe('dates', () => {
  it.each([
    ['03/04/2026', 'MDY', '2026-03-04'],
    ['03/04/2026', 'DMY', '2026-04-03'],
    ['03.04.26', 'DMY', '2026-04-03'],
    ["3/4'26", 'MDY', '2026-03-04'],
    ['2026-03-04', 'DMY', '2026-03-04'],
    ['2026-03-04T23:10:00Z', 'MDY', '2026-03-04'],
    ['20260304', 'MDY', '2026-03-04'],
    ['4 Mar 2026', 'MDY', '2026-03-04'],
    ['Mar 4, 2026', 'DMY', '2026-03-04'],
    ['04-Mar-26', 'MDY', '2026-03-04'],
    ['46086', 'MDY', '2026-03-05'],
    ['31/02/2026', 'DMY', null],
    ['13/01/2026', 'MDY', null],
    ['yesterday', 'MDY', null],
  ] as const)('%s read %s is %s', (raw, order, want) => {
    expect(parseDate(raw, order)).toBe(want);
  });

  it('asks only when the orders that fit read some date differently', () => {
    expect(detectDateOrders(['03/04/2026', '05/06/2026'])).toEqual({ fits: ['MDY', 'DMY'], ambiguous: true });
    expect(detectDateOrders(['03/04/2026', '25/06/2026'])).toEqual({ fits: ['DMY'], ambiguous: false });
    expect(detectDateOrders(['01/01/2026', '02/02/2026']).ambiguous).toBe(false);
    expect(detectDateOrders(['2026-01-31']).ambiguous).toBe(false);
  });
});

describe('CSV statements', () => {
  it('reads decimal comma, semicolons and day-first dates, and lists broken rows with the reason', () => {
    const f = table('decimal-comma.csv');
    const m = guessMapping(f.table)!;
    expect(m).toMatchObject({ header: true, date: 0, description: 1, amount: 2, decimal: ',', dateOrder: 'DMY' });
    const out = parseCsvStatement(f.table, m);
    expect(out.rows).toEqual([
      { line: 2, date: '2026-02-03', merchant: 'REWE Markt Berlin', amount: -1234.56 },
      { line: 3, date: '2026-02-14', merchant: 'Gehalt Februar', amount: 2500 },
    ]);
    expect(out.skipped).toEqual([
      { line: 4, reason: 'Unreadable date “31.02.2026”' },
      { line: 5, reason: 'Unreadable amount “abc”' },
    ]);
  });

  it('names rows by their line in the file, past blank lines and cells that run over two lines', () => {
    const f = table('blank-lines.csv');
    const out = parseCsvStatement(f.table, guessMapping(f.table)!);
    expect(out.rows.map((r) => [r.line, r.merchant])).toEqual([
      [3, 'Coffee'],
      [5, 'Rent March'],
    ]);
    expect(out.skipped).toEqual([
      { line: 8, reason: 'Unreadable date “31.02.2026”' },
      { line: 9, reason: 'Unreadable amount “abc”' },
    ]);
  });

  it('takes money out and money in from separate columns, with quoted commas', () => {
    const f = table('debit-credit.csv');
    const m = guessMapping(f.table)!;
    expect(m).toMatchObject({ amount: null, debit: 2, credit: 3, dateOrder: 'MDY' });
    expect(parseCsvStatement(f.table, m).rows.map((r) => [r.date, r.merchant, r.amount])).toEqual([
      ['2026-01-15', 'Shell, Station 12', -45.1],
      ['2026-01-16', 'Payroll ACME', 2000],
      ['2026-01-17', 'Starbucks #1234', -4.75],
    ]);
  });

  it('offers the choice for ambiguous dates and follows it; tabs delimit', () => {
    const f = table('ambiguous-dates.tsv');
    const m = guessMapping(f.table)!;
    expect(dateOrdersOf(f.table, m)).toEqual({ fits: ['MDY', 'DMY'], ambiguous: true });
    expect(parseCsvStatement(f.table, m).rows[0]!.date).toBe('2026-03-04');
    expect(parseCsvStatement(f.table, { ...m, dateOrder: 'DMY' }).rows.map((r) => r.date)).toEqual([
      '2026-04-03',
      '2026-06-05',
    ]);
  });

  it('card statements with money out above zero are turned around by the sign choice', () => {
    const t = readTable('Date,Merchant,Amount\n2026-01-02,Cafe,4.50\n2026-01-03,Payment received,-100.00\n');
    const m = { ...guessMapping(t)!, sign: 'plus-out' as const };
    expect(parseCsvStatement(t, m).rows.map((r) => r.amount)).toEqual([-4.5, 100]);
  });

  it('reads Windows-1252 and UTF-8 with a byte order mark', () => {
    const f = table('windows-1252.csv');
    expect(f.encoding).toBe('windows-1252');
    expect(parseCsvStatement(f.table, guessMapping(f.table)!).rows.map((r) => r.merchant)).toEqual([
      'Café René',
      'Ticket € Metro',
    ]);
    const bom = new Uint8Array([
      0xef,
      0xbb,
      0xbf,
      ...new TextEncoder().encode('Date,Description,Amount\n2026-01-02,Crème,-1.00\n'),
    ]);
    const b = openStatement('x.csv', bom);
    expect(b.kind === 'table' && b.encoding).toBe('utf-8');
    expect(b.kind === 'table' && b.table[0]![0]).toBe('Date');
  });

  it('finds the columns of a file without a header row, and keys the remembered mapping by the header', () => {
    const t = readTable('02/01/2026,Bakery,-3.20,100.00\n02/03/2026,Bookshop,-12.00,88.00\n');
    expect(guessMapping(t)).toMatchObject({ header: false, date: 0, description: 1, amount: 2 });
    expect(headerKey(t)).toBeNull();
    expect(headerKey(table('debit-credit.csv').table)).toBe('date|description|debit|credit|balance');
  });
});

describe('OFX and QFX', () => {
  it('reads 1.x SGML without closing tags: entities, the currency, times after the day, bad dates skipped', () => {
    const out = parseOfx(new TextDecoder().decode(fixture('sgml.ofx')));
    expect(out.currency).toBe('EUR');
    expect(out.rows).toEqual([
      { line: 17, date: '2026-03-02', merchant: 'WHOLEFDS MKT & CO', amount: -42.5, fitid: 'A1', memo: 'Groceries' },
      { line: 18, date: '2026-03-05', merchant: 'PAYROLL ACME', amount: 1500, fitid: 'A2' },
      { line: 19, date: '2026-03-02', merchant: 'WHOLEFDS MKT & CO', amount: -42.5, fitid: 'A1' },
    ]);
    expect(out.skipped).toEqual([{ line: 20, reason: 'Unreadable date “2026XX06”' }]);
  });

  it('reads 2.x XML with the name inside PAYEE', () => {
    const f = open('xml.qfx');
    expect(f.kind).toBe('ofx');
    if (f.kind !== 'ofx') return;
    expect(f.parsed.currency).toBe('USD');
    expect(f.parsed.rows.map((r) => [r.date, r.merchant, r.amount, r.fitid])).toEqual([
      ['2026-02-20', 'NETFLIX.COM', -15.99, '2026022001'],
      ['2026-02-21', 'Refund Amazon', 20, '2026022101'],
    ]);
  });
});

describe('QIF', () => {
  it('reads records, apostrophe years and grouped amounts; broken records are listed', () => {
    const f = open('bank.qif');
    expect(f.kind).toBe('qif');
    if (f.kind !== 'qif') return;
    const out = parseQif(f.text);
    expect(out.rows).toEqual([
      { line: 2, date: '2026-03-04', merchant: 'Rent March', amount: -1234, memo: 'Apartment' },
      { line: 7, date: '2026-03-15', merchant: 'ACME Payroll', amount: 2000 },
    ]);
    expect(out.skipped).toEqual([
      { line: 11, reason: 'Unreadable date “13/45/2026”' },
      { line: 15, reason: 'Unreadable amount “not a number”' },
    ]);
  });
});

describe('files that are not what they claim', () => {
  const text = (s: string) => new TextEncoder().encode(s);
  it.each([
    ['an empty file', 'a.csv', new Uint8Array(0), 'This file is empty.'],
    ['only blanks', 'a.csv', text(' \n\n'), 'This file is empty.'],
    [
      'a PNG named .csv',
      'a.csv',
      new Uint8Array([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0, 0, 0, 13]),
      "This file doesn't hold text: it isn't a CSV, OFX or QIF statement.",
    ],
    ['a CSV named .ofx', 'a.ofx', text('Date,Amount\n2026-01-01,1\n'), "This file isn't an OFX or QFX statement."],
    ['a CSV named .qif', 'a.qif', text('Date,Amount\n2026-01-01,1\n'), "This file isn't a QIF statement."],
    [
      'an investment QIF',
      'a.qif',
      text('!Type:Invst\nD1/1/26\n^\n'),
      'Investment QIF files hold trades, not spending: export the bank or card account instead.',
    ],
    [
      'text named .xlsx',
      'a.xlsx',
      text('Date,Amount\n'),
      "This file isn't a spreadsheet Vantrel can read. Save it as .xlsx, .ods or .csv and try again.",
    ],
    [
      'an old .xls',
      'a.xls',
      new Uint8Array([0xd0, 0xcf, 0x11, 0xe0]),
      'Old .xls workbooks cannot be read. Save it as .xlsx or .csv and try again.',
    ],
  ])('refuses %s with a clear message', (_n, name, bytes, message) => {
    expect(() => openStatement(name, bytes)).toThrow(new ImportError(message));
  });

  it('refuses a file over 50 MB before reading it', () => {
    expect(() => checkSize(50 * 1024 * 1024 + 1)).toThrow(TOO_LARGE);
    expect(() => checkSize(50 * 1024 * 1024)).not.toThrow();
  });

  it('a table without dates and amounts has no mapping', () => {
    expect(guessMapping(readTable('name,notes\nfoo,bar\n'))).toBeNull();
  });
});
