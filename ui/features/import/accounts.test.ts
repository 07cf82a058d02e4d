import { strToU8, zipSync } from 'fflate';
import { describe, expect, it } from 'vitest';
import {
  accountTypeOf,
  guessAccountsMapping,
  NOT_ACCOUNTS,
  parseAccountsSheet,
  previewAccounts,
  readLiability,
  type AccountsMapping,
} from './accounts';
import { readTable } from './csv';
import { ImportError } from './errors';
import { openStatement } from './open';

const parse = (text: string) => {
  const table = readTable(text);
  const mapping = guessAccountsMapping(table);
  if (!mapping) throw new Error('no mapping');
  return { mapping, ...parseAccountsSheet(table, mapping) };
};
const brief = (rows: { name: string; type: string; balance: number; isLiability: boolean }[]) =>
  rows.map((r) => [r.name, r.type, r.balance, r.isLiability]);

describe('accounts sheet', () => {
  it('reads named columns in any order, with the side from the liability column', () => {
    const out = parse(
      [
        'Liability,Balance,Account,Type',
        'no,"12,500.50",Ally Savings,Savings',
        'yes,1800,Visa card,Credit card',
        'No,"$3,000",Chase,checking',
        'Y,250000,Mortgage,',
      ].join('\n'),
    );
    expect(out.mapping).toMatchObject({ header: true, name: 2, type: 3, balance: 1, liability: 0, decimal: '.' });
    expect(brief(out.rows)).toEqual([
      ['Ally Savings', 'Savings', 12500.5, false],
      ['Visa card', 'Other', 1800, true],
      ['Chase', 'Cash', 3000, false],
      ['Mortgage', 'Other', 250000, true],
    ]);
    expect(out.skipped).toEqual([]);
  });

  it('without a liability column takes the side from the type, the name, then the sign', () => {
    const out = parse(
      [
        'Name;Kind;Value',
        'Tagesgeld;Savings;1.234,56',
        'Car loan;Loan;8.000',
        'Amex;;-450,10',
        'Overdrawn current;Cash;-20',
        'Vanguard ISA;;10.000',
        'Roth IRA;;5.000',
        'Flat in Leeds;;210.000',
        'Cold storage BTC;;1.000',
      ].join('\n'),
    );
    expect(out.mapping).toMatchObject({ name: 0, type: 1, balance: 2, liability: null, decimal: ',' });
    expect(brief(out.rows)).toEqual([
      ['Tagesgeld', 'Savings', 1234.56, false],
      ['Car loan', 'Other', 8000, true],
      ['Amex', 'Other', 450.1, true],
      // a negative balance with no other word for it is what is owed
      ['Overdrawn current', 'Other', 20, true],
      // the type comes from the name when the sheet has none; the first rule that fits wins
      ['Vanguard ISA', 'Savings', 10000, false],
      ['Roth IRA', 'Retirement', 5000, false],
      ['Flat in Leeds', 'Property', 210000, false],
      ['Cold storage BTC', 'Other', 1000, false],
    ]);
  });

  it('finds the columns of a sheet without a header row from their values', () => {
    const out = parse('Savings,Rainy day fund,"5,000.00"\nCash,Wallet,40\n');
    expect(out.mapping).toMatchObject({ header: false, balance: 2, name: 1 });
    expect(brief(out.rows)).toEqual([
      ['Rainy day fund', 'Savings', 5000, false],
      ['Wallet', 'Cash', 40, false],
    ]);
  });

  it('lists the rows it cannot use with the reason, and passes over blank ones', () => {
    const out = parse(
      [
        'Account,Balance,Liability',
        ',100,no',
        'Brokerage,n/a,no',
        'Pension,,no',
        'Savings,-50,no',
        'Loan,500,maybe',
        // a spacer row: neither name nor balance
        ',,no',
        'Total,99999,',
        'Net worth,1,',
        'Cash,10,',
      ].join('\n'),
    );
    expect(out.skipped).toEqual([
      { line: 2, reason: 'No name' },
      { line: 3, reason: 'Unreadable balance “n/a”' },
      { line: 4, reason: 'No balance' },
      { line: 5, reason: 'A negative balance on an account marked as no liability “-50”' },
      { line: 6, reason: 'Unreadable liability mark “maybe”: use yes or no' },
      { line: 8, reason: 'A total, not an account “Total”' },
      { line: 9, reason: 'A total, not an account “Net worth”' },
    ]);
    expect(brief(out.rows)).toEqual([['Cash', 'Cash', 10, false]]);
  });

  it('refuses a sheet with no names and balances, or with nothing under its header', () => {
    expect(guessAccountsMapping(readTable('Date,Note\n2026-01-01,hello\n'))).toBeNull();
    expect(guessAccountsMapping([])).toBeNull();
    const mapping: AccountsMapping = { header: true, name: 0, type: null, balance: 1, liability: null, decimal: '.' };
    expect(() =>
      parseAccountsSheet(
        [
          ['Name', 'Balance'],
          ['', ''],
        ],
        mapping,
      ),
    ).toThrow(new ImportError(NOT_ACCOUNTS));
  });

  it('reads an .xlsx through the same reader as statements: stored values, not formulas', () => {
    const bytes = zipSync({
      '[Content_Types].xml': strToU8('<Types/>'),
      'xl/workbook.xml': strToU8(
        '<workbook xmlns:r="r"><sheets><sheet name="Net worth" sheetId="1" r:id="rId1"/></sheets></workbook>',
      ),
      'xl/_rels/workbook.xml.rels': strToU8(
        '<Relationships><Relationship Id="rId1" Target="worksheets/sheet1.xml"/></Relationships>',
      ),
      'xl/sharedStrings.xml': strToU8(
        '<sst><si><t>Account</t></si><si><t>Balance</t></si><si><t>Student loan</t></si><si><t>Savings</t></si></sst>',
      ),
      'xl/worksheets/sheet1.xml': strToU8(`<worksheet><sheetData>
        <row r="1"><c r="A1" t="s"><v>0</v></c><c r="B1" t="s"><v>1</v></c></row>
        <row r="2"><c r="A2" t="s"><v>3</v></c><c r="B2"><f>1000*2</f><v>2000</v></c></row>
        <row r="3"><c r="A3" t="s"><v>2</v></c><c r="B3"><v>-15000.25</v></c></row>
      </sheetData></worksheet>`),
    });
    const f = openStatement('net worth.xlsx', bytes);
    if (f.kind !== 'table') throw new Error('not a table');
    const out = parseAccountsSheet(f.table, guessAccountsMapping(f.table)!);
    expect(brief(out.rows)).toEqual([
      ['Savings', 'Savings', 2000, false],
      ['Student loan', 'Other', 15000.25, true],
    ]);
  });
});

describe('account words', () => {
  it.each([
    [['', 'Chase checking'], 'Cash'],
    [['investments', 'Anything'], 'Investments'],
    [['Real estate', ''], 'Property'],
    [['401(k)', ''], 'Retirement'],
    [['', 'Emergency fund'], 'Savings'],
    [['Collectibles', 'Watches'], 'Other'],
    // the type cell speaks before the name
    [['Savings', 'Current account'], 'Savings'],
  ] as const)('%j is %s', (texts, want) => {
    expect(accountTypeOf(...texts)).toBe(want);
  });

  it.each([
    ['Yes', true],
    ['x', true],
    ['Liability', true],
    ['TRUE', true],
    ['no', false],
    ['Asset', false],
    ['0', false],
    ['', null],
    ['perhaps', null],
  ] as const)('liability mark %s reads %s', (cell, want) => {
    expect(readLiability(cell)).toBe(want);
  });
});

describe('accounts preview', () => {
  it('converts to dollars, brings held balances up to date, and unticks what is already there or earlier in the sheet', () => {
    const rows = [
      { line: 2, name: 'Ally  Savings', type: 'Savings', balance: 800, isLiability: false },
      { line: 3, name: 'Visa', type: 'Other', balance: 80, isLiability: true },
      { line: 4, name: 'Visa', type: 'Other', balance: 80, isLiability: true },
      // the same name on the other side is another account
      { line: 5, name: 'Visa', type: 'Cash', balance: 5, isLiability: false },
      { line: 6, name: 'Chase checking', type: 'Cash', balance: 400, isLiability: false },
      { line: 7, name: 'Joint account', type: 'Cash', balance: 40, isLiability: false },
      { line: 8, name: 'chase checking', type: 'Cash', balance: 1, isLiability: false },
    ] as const;
    const held = [
      { id: 'h1', name: 'ally savings', type: 'Savings', balanceUsd: 1000.001, isLiability: false },
      { id: 'h2', name: 'Chase Checking', type: 'Cash', balanceUsd: 320, isLiability: false },
      { id: 'h3', name: 'Joint account', type: 'Cash', balanceUsd: 75, isLiability: false, plaidAccountId: 'p1' },
    ];
    const out = previewAccounts(rows, held, 0.8);
    expect(out.map((r) => [r.line, r.balanceUsd, r.match, r.include])).toEqual([
      [2, 1000, { kind: 'same', id: 'h1', heldUsd: 1000.001, heldType: 'Savings' }, false],
      [3, 100, null, true],
      [4, 100, { kind: 'file' }, false],
      [5, 6.25, null, true],
      [6, 500, { kind: 'update', id: 'h2', heldUsd: 320, heldType: 'Cash' }, true],
      [7, 50, { kind: 'linked', id: 'h3', heldUsd: 75, heldType: 'Cash' }, false],
      [8, 1.25, { kind: 'file' }, false],
    ]);
  });
});
