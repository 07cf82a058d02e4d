import { describe, expect, it } from 'vitest';
import type { TxnRow } from '../context';
import { csvCell, csvNumber, csvWhole } from './csv';
import { exportFileName, hasExportData, networthCsv, transactionsCsv } from './sheets';

const row = (over: Partial<TxnRow>): TxnRow => ({
  id: 'x',
  merchant: 'Shop',
  code: 'n',
  amountUsd: 10,
  icon: 'home',
  shortDate: 'Jan 2',
  note: null,
  source: 'manual',
  iso: '2026-01-02',
  txnAt: null,
  createdAt: '',
  plaidAccountId: null,
  priceUsd: 50_000,
  ...over,
});

describe('transactions CSV', () => {
  const text = transactionsCsv(
    [
      row({
        merchant: 'Joe, the "Coffee" place',
        code: 'f',
        amountUsd: 4.5,
        note: 'line one\nsaid "hi"',
        priceUsd: 45_000,
      }),
      row({ merchant: 'Pay', code: 'i', amountUsd: 2_500, iso: '2026-01-01', source: 'plaid', priceUsd: null }),
      row({ merchant: 'Odd', code: 'x', amountUsd: 1234.565, iso: '2025-12-31', priceUsd: 0, note: 'a\r\nb' }),
    ],
    60_000,
  );

  it('writes the header and one line per row, quoting only where needed', () => {
    expect(text).toBe(
      [
        'Date,Merchant,Category,Amount USD,BTC Price USD,BTC,Sats,Note,Source',
        '2026-01-02,"Joe, the ""Coffee"" place",Wasteful,4.50,45000.00,0.00010000,10000,"line one\nsaid ""hi""",manual',
        '2026-01-01,Pay,Income,2500.00,60000.00,0.04166667,4166667,,plaid',
        '2025-12-31,Odd,x,1234.57,60000.00,0.02057608,2057608,"a\r\nb",manual',
      ].join('\r\n'),
    );
  });

  it('has CRLF between lines, nothing after the last and no byte-order mark', () => {
    const bytes = new TextEncoder().encode(text);
    expect([...bytes.slice(0, 3)]).toEqual([...new TextEncoder().encode('Dat')]);
    expect(bytes[bytes.length - 1]).toBe('l'.charCodeAt(0));
    const lineBreaks = text.replace(/"[^"]*(?:""[^"]*)*"/g, '').match(/\r?\n/g);
    expect(lineBreaks).toEqual(['\r\n', '\r\n', '\r\n']);
  });

  it('leaves the price empty and BTC at 0 when neither a stored nor a spot price is known', () => {
    expect(transactionsCsv([row({ priceUsd: null })], 0).split('\r\n')[1]).toBe(
      '2026-01-02,Shop,Necessary,10.00,,0.00000000,0,,manual',
    );
  });
});

describe('net worth CSV', () => {
  it('begins with the wallet, lists accounts in the given order and ends with the total', () => {
    expect(
      networthCsv(
        0.5,
        [
          { name: 'Savings', type: 'Savings', balanceUsd: 10_000, isLiability: false },
          { name: 'Visa, card', type: 'Other', balanceUsd: 2_000, isLiability: true },
        ],
        60_000,
      ),
    ).toBe(
      [
        'Account,Type,Kind,Balance USD,BTC,Sats',
        'Bitcoin wallet,Bitcoin,Asset,30000.00,0.50000000,50000000',
        'Savings,Savings,Asset,10000.00,0.16666667,16666667',
        '"Visa, card",Other,Liability,2000.00,0.03333333,3333333',
        'Net worth (total),,,38000.00,0.63333333,63333333',
      ].join('\r\n'),
    );
  });

  it('writes a wallet line of zeros without a wallet, and a negative total when debts are larger', () => {
    expect(
      networthCsv(0, [{ name: 'Loan', type: 'Other', balanceUsd: 100, isLiability: true }], 50_000).split('\r\n'),
    ).toEqual([
      'Account,Type,Kind,Balance USD,BTC,Sats',
      'Bitcoin wallet,Bitcoin,Asset,0.00,0.00000000,0',
      'Loan,Other,Liability,100.00,0.00200000,200000',
      'Net worth (total),,,-100.00,-0.00200000,-200000',
    ]);
  });
});

describe('cells and numbers', () => {
  it.each([
    [null, ''],
    ['plain', 'plain'],
    ['a,b', '"a,b"'],
    ['say "x"', '"say ""x"""'],
    ['cr\r', '"cr\r"'],
    [12.5, '12.5'],
  ])('csvCell(%j) = %j', (v, want) => expect(csvCell(v)).toBe(want));

  it('rounds halves away from zero, never groups and never signs a zero', () => {
    expect([
      csvNumber(1234567.005, 2),
      csvNumber(-0.001, 2),
      csvNumber(NaN, 2),
      csvWhole(-2.5),
      csvWhole(-0.4),
    ]).toEqual(['1234567.01', '0.00', '0.00', '-3', '0']);
  });
});

describe('export kinds', () => {
  it('names the file by kind and UTC date', () => {
    const lateEvening = new Date('2026-03-04T23:30:00.000Z');
    expect(exportFileName('transactions', lateEvening)).toBe('vantrel_transactions_2026-03-04.csv');
    expect(exportFileName('networth', lateEvening)).toBe('vantrel_networth_2026-03-04.csv');
  });

  it.each([
    ['transactions', { txnCount: 0, walletBtc: 1, accountCount: 1 }, false],
    ['transactions', { txnCount: 1, walletBtc: 0, accountCount: 0 }, true],
    ['networth', { txnCount: 5, walletBtc: 0, accountCount: 0 }, false],
    ['networth', { txnCount: 0, walletBtc: 0.1, accountCount: 0 }, true],
    ['networth', { txnCount: 0, walletBtc: 0, accountCount: 1 }, true],
  ] as const)('%s with %j has data: %s', (kind, d, want) => expect(hasExportData(kind, d)).toBe(want));
});
