// A chosen file to what the import can work with: a table to map (CSV or a
// spreadsheet), or a statement that names its own fields (OFX, QFX, QIF). A
// file that is not what its name says, or that is empty, is refused here.
import { readTable, type Table } from './csv';
import { EMPTY_FILE, ImportError, MAX_IMPORT_BYTES, TOO_LARGE } from './errors';
import { NOT_OFX, parseOfx } from './ofx';
import { NOT_QIF, qifDateOrders } from './qif';
import { NOT_A_SPREADSHEET, readOds, readXlsx } from './sheets';
import type { ParsedStatement } from './statement';
import { decodeText, isZip, type TextEncoding } from './text';
import type { DateOrders } from './dates';

export type OpenedFile =
  | { kind: 'table'; format: 'csv' | 'xlsx' | 'ods'; table: Table; encoding: TextEncoding | null }
  | { kind: 'ofx'; parsed: ParsedStatement; encoding: TextEncoding }
  | { kind: 'qif'; text: string; orders: DateOrders; encoding: TextEncoding };

/** The file types offered by the open dialog. */
export const STATEMENT_EXTENSIONS = ['csv', 'txt', 'tsv', 'ofx', 'qfx', 'qif', 'xlsx', 'ods'] as const;

function extension(name: string): string {
  const m = /\.([A-Za-z0-9]+)$/.exec(name);
  return m?.[1]?.toLowerCase() ?? '';
}

/** Refuses before reading: a file too large to be a statement. */
export function checkSize(size: number): void {
  if (size > MAX_IMPORT_BYTES) throw new ImportError(TOO_LARGE);
  if (size === 0) throw new ImportError(EMPTY_FILE);
}

export function openStatement(name: string, bytes: Uint8Array): OpenedFile {
  checkSize(bytes.length);
  const ext = extension(name);
  if (isZip(bytes)) {
    if (ext === 'ods') return { kind: 'table', format: 'ods', table: readOds(bytes), encoding: null };
    if (ext === 'xlsx' || ext === 'xlsm' || ext === '')
      return { kind: 'table', format: 'xlsx', table: readXlsx(bytes), encoding: null };
    throw new ImportError(
      ext === 'csv' || ext === 'txt'
        ? 'This file is named .csv but holds a compressed archive, not text.'
        : NOT_A_SPREADSHEET,
    );
  }
  if (ext === 'xlsx' || ext === 'ods' || ext === 'xls') {
    throw new ImportError(
      ext === 'xls' ? 'Old .xls workbooks cannot be read. Save it as .xlsx or .csv and try again.' : NOT_A_SPREADSHEET,
    );
  }
  const { text, encoding } = decodeText(bytes);
  if (text.trim() === '') throw new ImportError(EMPTY_FILE);
  const head = text.slice(0, 2048).trimStart();
  const looksOfx = /^(?:OFXHEADER|<\?xml[^>]*>\s*<\?OFX|<OFX>)/i.test(head);
  const looksQif = /^!(?:Type|Account|Option)/i.test(head);
  if (ext === 'ofx' || ext === 'qfx' || looksOfx) {
    if (!looksOfx) throw new ImportError(NOT_OFX);
    return { kind: 'ofx', parsed: parseOfx(text), encoding };
  }
  if (ext === 'qif' || looksQif) {
    if (!looksQif) throw new ImportError(NOT_QIF);
    return { kind: 'qif', text, orders: qifDateOrders(text), encoding };
  }
  return { kind: 'table', format: 'csv', table: readTable(text), encoding };
}
