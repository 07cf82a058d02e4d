import { strToU8, zipSync } from 'fflate';
import { describe, expect, it } from 'vitest';
import { guessMapping, parseCsvStatement } from './csv';
import { ImportError } from './errors';
import { openStatement } from './open';
import { NOT_A_SPREADSHEET } from './sheets';

// Smallest workbooks that show what a reader must get right: shared and inline
// strings, a formula's stored result, a date as a day number, a gap column.
function xlsx(sheet: string, extra: Record<string, string> = {}): Uint8Array {
  return zipSync({
    '[Content_Types].xml': strToU8('<Types/>'),
    'xl/workbook.xml': strToU8(
      '<workbook xmlns:r="r"><sheets><sheet name="Statement" sheetId="1" r:id="rId7"/></sheets></workbook>',
    ),
    'xl/_rels/workbook.xml.rels': strToU8(
      '<Relationships><Relationship Id="rId7" Target="worksheets/sheet9.xml"/></Relationships>',
    ),
    'xl/sharedStrings.xml': strToU8(
      '<sst><si><t>Date</t></si><si><t>Payee</t></si><si><t>Amount</t></si><si><r><t>Caf</t></r><r><t>é &amp; Co</t></r></si></sst>',
    ),
    'xl/worksheets/sheet9.xml': strToU8(`<worksheet><sheetData>${sheet}</sheetData></worksheet>`),
    ...Object.fromEntries(Object.entries(extra).map(([k, v]) => [k, strToU8(v)])),
  });
}

const ROWS = `
  <row r="1"><c r="A1" t="s"><v>0</v></c><c r="B1" t="s"><v>1</v></c><c r="D1" t="s"><v>2</v></c></row>
  <row r="2"><c r="A2"><v>46086</v></c><c r="B2" t="s"><v>3</v></c><c r="D2"><f>-2*2.25</f><v>-4.5</v></c></row>
  <row r="4"><c r="A4" t="inlineStr"><is><t>2026-03-06</t></is></c><c r="B4" t="inlineStr"><is><t>Bakery</t></is></c><c r="D4"><v>-3</v></c></row>`;

const ODS_NS =
  'xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0" xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0" xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0"';

function ods(rows: string): Uint8Array {
  const content = `<office:document-content ${ODS_NS}><office:body><office:spreadsheet><table:table table:name="S">${rows}</table:table></office:spreadsheet></office:body></office:document-content>`;
  return zipSync({
    mimetype: strToU8('application/vnd.oasis.opendocument.spreadsheet'),
    'content.xml': strToU8(content),
  });
}

const odsRow = (...cells: string[]) =>
  `<table:table-row>${cells.map((c) => `<table:table-cell office:value-type="string"><text:p>${c}</text:p></table:table-cell>`).join('')}</table:table-row>`;

describe('spreadsheets', () => {
  it('reads the first sheet of an .xlsx: stored values only, formulas never run', () => {
    const f = openStatement('statement.xlsx', xlsx(ROWS, { 'xl/vbaProject.bin': 'macro bytes' }));
    expect(f).toMatchObject({ kind: 'table', format: 'xlsx' });
    if (f.kind !== 'table') return;
    expect(f.table).toEqual([
      ['Date', 'Payee', '', 'Amount'],
      ['46086', 'Café & Co', '', '-4.5'],
      ['2026-03-06', 'Bakery', '', '-3'],
    ]);
    const out = parseCsvStatement(f.table, guessMapping(f.table)!);
    expect(out.rows.map((r) => [r.date, r.merchant, r.amount])).toEqual([
      ['2026-03-05', 'Café & Co', -4.5],
      ['2026-03-06', 'Bakery', -3],
    ]);
  });

  it('reads an .ods: typed values, repeated cells, spans of text', () => {
    const bytes = ods(`
      <table:table-row><table:table-cell office:value-type="string"><text:p>Date</text:p></table:table-cell><table:table-cell office:value-type="string"><text:p>Payee</text:p></table:table-cell><table:table-cell office:value-type="string"><text:p>Amount</text:p></table:table-cell><table:table-cell table:number-columns-repeated="16380"/></table:table-row>
      <table:table-row><table:table-cell office:value-type="date" office:date-value="2026-03-05T00:00:00"><text:p>03/05/26</text:p></table:table-cell><table:table-cell office:value-type="string"><text:p><text:span>Corner</text:span><text:s/>Shop</text:p></table:table-cell><table:table-cell office:value-type="float" office:value="-12.5" table:formula="of:=-25/2"><text:p>-12.50</text:p></table:table-cell></table:table-row>
      <table:table-row table:number-rows-repeated="1048570"><table:table-cell table:number-columns-repeated="16384"/></table:table-row>`);
    const f = openStatement('book.ods', bytes);
    expect(f.kind === 'table' && f.table).toEqual([
      ['Date', 'Payee', 'Amount'],
      ['2026-03-05', 'Corner Shop', '-12.5'],
    ]);
  });

  it('names a skipped row by its row in the sheet, past empty rows', () => {
    const broken =
      '<row r="7"><c r="A7" t="inlineStr"><is><t>2026-03-07</t></is></c><c r="B7" t="inlineStr"><is><t>Kiosk</t></is></c><c r="D7" t="inlineStr"><is><t>n/a</t></is></c></row>';
    const x = openStatement('statement.xlsx', xlsx(ROWS + broken));
    const o = openStatement(
      'book.ods',
      ods(`${odsRow('Date', 'Payee', 'Amount')}${odsRow('2026-03-05', 'Corner Shop', '-12.5')}
      <table:table-row table:number-rows-repeated="3"><table:table-cell table:number-columns-repeated="8"/></table:table-row>
      ${odsRow('2026-03-07', 'Kiosk', 'n/a')}`),
    );
    for (const [f, rows, line] of [
      [x, [2, 4], 7],
      [o, [2], 6],
    ] as const) {
      if (f.kind !== 'table') throw new Error('not a table');
      const out = parseCsvStatement(f.table, guessMapping(f.table)!);
      expect(out.rows.map((r) => r.line)).toEqual(rows);
      expect(out.skipped).toEqual([{ line, reason: 'Unreadable amount “n/a”' }]);
    }
  });

  it.each([
    ['a zip that is no workbook', zipSync({ 'readme.txt': strToU8('hi') })],
    ['a truncated workbook', xlsx(ROWS).subarray(0, 60)],
    [
      'a document type with entities',
      xlsx('<row r="1"><c r="A1"><v>1</v></c></row>', {
        'xl/sharedStrings.xml': '<!DOCTYPE x [<!ENTITY a "aaaa">]><sst><si><t>&a;</t></si></sst>',
      }),
    ],
  ])('refuses %s', (_n, bytes) => {
    expect(() => openStatement('book.xlsx', bytes)).toThrow(new ImportError(NOT_A_SPREADSHEET));
  });
});
