// The first sheet of an .xlsx or .ods workbook as a table of texts. Only the
// values the file stores are read: a formula's cached result, never the
// formula itself, and no macro or external link is ever looked at. fflate
// unzips (with a cap on what an entry may inflate to); the web view's own XML
// parser reads the parts. A document type declaration, which spreadsheets
// never carry, is refused so no entity can expand.
import { unzipSync } from 'fflate';
import { numberedTable, type Table } from './csv';
import { ImportError } from './errors';

export const NOT_A_SPREADSHEET =
  "This file isn't a spreadsheet Vantrel can read. Save it as .xlsx, .ods or .csv and try again.";
export const EMPTY_SHEET = 'The first sheet of this spreadsheet is empty.';

/** What any one part of the workbook may inflate to. */
const MAX_PART_BYTES = 200 * 1024 * 1024;
/** Cells a sheet may hold at most (a guard against rows repeated a million times). */
const MAX_CELLS = 5_000_000;

function unzip(bytes: Uint8Array, wanted: (name: string) => boolean): Record<string, Uint8Array> {
  try {
    return unzipSync(bytes, {
      filter: (f) => {
        if (!wanted(f.name)) return false;
        if (f.originalSize > MAX_PART_BYTES) throw new ImportError(NOT_A_SPREADSHEET);
        return true;
      },
    });
  } catch (e) {
    if (e instanceof ImportError) throw e;
    throw new ImportError(NOT_A_SPREADSHEET);
  }
}

const utf8 = new TextDecoder('utf-8');

function parseXml(bytes: Uint8Array | undefined): Document {
  if (!bytes) throw new ImportError(NOT_A_SPREADSHEET);
  const text = utf8.decode(bytes);
  if (/<!DOCTYPE|<!ENTITY/i.test(text)) throw new ImportError(NOT_A_SPREADSHEET);
  const doc = new DOMParser().parseFromString(text, 'application/xml');
  if (doc.getElementsByTagName('parsererror').length > 0) throw new ImportError(NOT_A_SPREADSHEET);
  return doc;
}

/** Child elements by local name, whatever the namespace prefix. */
function children(el: Element, name: string): Element[] {
  const out: Element[] = [];
  for (let c = el.firstElementChild; c; c = c.nextElementSibling) if (c.localName === name) out.push(c);
  return out;
}

function all(el: Document | Element, name: string): Element[] {
  return Array.from(el.getElementsByTagNameNS('*', name));
}

/** "C12" to column 2. */
function columnOf(ref: string): number {
  let n = 0;
  for (const ch of ref) {
    const c = ch.charCodeAt(0);
    if (c < 65 || c > 90) break;
    n = n * 26 + (c - 64);
  }
  return n - 1;
}

/** The sheet's rows without their empty tails and without empty rows; `lines` are the rows' numbers in the sheet. */
function trimTable(rows: string[][], lines: readonly number[]): Table {
  const out: string[][] = [];
  const at: number[] = [];
  rows.forEach((r, k) => {
    let end = r.length;
    while (end > 0 && (r[end - 1] ?? '').trim() === '') end--;
    if (end === 0) return;
    out.push(Array.from({ length: end }, (_, i) => r[i] ?? ''));
    at.push(lines[k] ?? k + 1);
  });
  if (out.length === 0) throw new ImportError(EMPTY_SHEET);
  return numberedTable(out, at);
}

/** Text of a shared or inline string: its runs, without phonetic guides. */
function stringText(si: Element): string {
  let out = '';
  for (const t of all(si, 't')) if (t.parentElement?.localName !== 'rPh') out += t.textContent ?? '';
  return out;
}

function attr(el: Element, name: string): string | null {
  // namespaced attributes (r:id, office:value) by local name
  for (const a of Array.from(el.attributes)) if (a.localName === name) return a.value;
  return null;
}

export function readXlsx(bytes: Uint8Array): Table {
  const files = unzip(
    bytes,
    (n) =>
      n === 'xl/workbook.xml' ||
      n === 'xl/_rels/workbook.xml.rels' ||
      n === 'xl/sharedStrings.xml' ||
      /^xl\/worksheets\/[^/]+\.xml$/.test(n),
  );
  const workbook = parseXml(files['xl/workbook.xml']);
  const first = all(workbook, 'sheet')[0];
  let sheetPath: string | undefined;
  if (first && files['xl/_rels/workbook.xml.rels']) {
    const id = attr(first, 'id');
    const rel = all(parseXml(files['xl/_rels/workbook.xml.rels']), 'Relationship').find(
      (r) => r.getAttribute('Id') === id,
    );
    const target = rel?.getAttribute('Target');
    if (target) sheetPath = target.startsWith('/') ? target.slice(1) : `xl/${target}`;
  }
  sheetPath =
    sheetPath && files[sheetPath]
      ? sheetPath
      : Object.keys(files)
          .filter((n) => n.startsWith('xl/worksheets/'))
          .sort()[0];
  if (!sheetPath) throw new ImportError(NOT_A_SPREADSHEET);

  const shared = files['xl/sharedStrings.xml']
    ? all(parseXml(files['xl/sharedStrings.xml']), 'si').map(stringText)
    : [];
  const sheet = parseXml(files[sheetPath]);
  const rows: string[][] = [];
  let cells = 0;
  for (const row of all(sheet, 'row')) {
    const rowNo = Number(row.getAttribute('r')) || rows.length + 1;
    if (rowNo <= rows.length || rowNo - rows.length > 100_000) throw new ImportError(NOT_A_SPREADSHEET);
    const out: string[] = [];
    for (const c of children(row, 'c')) {
      const ref = c.getAttribute('r');
      const col = ref ? columnOf(ref) : out.length;
      if (col < 0 || col > 16383) continue;
      const type = c.getAttribute('t');
      const v = children(c, 'v')[0]?.textContent ?? '';
      if (type === 's') out[col] = shared[Number(v)] ?? '';
      else if (type === 'inlineStr') out[col] = children(c, 'is').map(stringText).join('');
      else if (type === 'e') out[col] = '';
      else out[col] = v;
      if (++cells > MAX_CELLS) throw new ImportError(NOT_A_SPREADSHEET);
    }
    while (rows.length < rowNo - 1) rows.push([]);
    rows.push(out);
  }
  return trimTable(
    rows,
    rows.map((_, i) => i + 1),
  );
}

/** Text of an .ods cell: its paragraphs, with spaces and tabs written as elements. */
function odsText(el: Element): string {
  let out = '';
  for (let n = el.firstChild; n; n = n.nextSibling) {
    if (n.nodeType === 3) out += n.nodeValue ?? '';
    else if (n.nodeType === 1) {
      const e = n as Element;
      if (e.localName === 's') out += ' '.repeat(Math.min(Number(attr(e, 'c')) || 1, 100));
      else if (e.localName === 'tab') out += '\t';
      else if (e.localName === 'line-break') out += '\n';
      else if (e.localName !== 'annotation') out += odsText(e);
    }
  }
  return out;
}

export function readOds(bytes: Uint8Array): Table {
  const files = unzip(bytes, (n) => n === 'mimetype' || n === 'content.xml');
  const mime = files.mimetype ? utf8.decode(files.mimetype).trim() : '';
  if (mime !== 'application/vnd.oasis.opendocument.spreadsheet') throw new ImportError(NOT_A_SPREADSHEET);
  const table = all(parseXml(files['content.xml']), 'table')[0];
  if (!table) throw new ImportError(EMPTY_SHEET);
  const rows: string[][] = [];
  const lines: number[] = [];
  let rowNo = 0;
  let cells = 0;
  for (const row of all(table, 'table-row')) {
    const out: string[] = [];
    for (let c = row.firstElementChild; c; c = c.nextElementSibling) {
      if (c.localName !== 'table-cell' && c.localName !== 'covered-table-cell') continue;
      const type = attr(c, 'value-type');
      let v: string;
      if (type === 'float' || type === 'currency' || type === 'percentage') v = attr(c, 'value') ?? '';
      else if (type === 'date') v = (attr(c, 'date-value') ?? '').slice(0, 10);
      else v = children(c, 'p').map(odsText).join('\n');
      const repeat = Math.max(1, Number(attr(c, 'number-columns-repeated')) || 1);
      // empty cells are often repeated out to the sheet's last column
      const times = Math.min(repeat, v === '' ? 64 : 16384);
      for (let i = 0; i < times; i++) out.push(v);
      cells += times;
    }
    const repeat = Math.max(1, Number(attr(row, 'number-rows-repeated')) || 1);
    const empty = out.every((v) => v.trim() === '');
    // empty rows are left out here already, as they are often repeated to the sheet's last row
    if (!empty) {
      for (let i = 0; i < Math.min(repeat, 100_000); i++) {
        rows.push(out);
        lines.push(rowNo + i + 1);
      }
    }
    rowNo += repeat;
    if (cells > MAX_CELLS) throw new ImportError(NOT_A_SPREADSHEET);
  }
  return trimTable(rows, lines);
}
