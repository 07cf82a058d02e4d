export { ImportDialog, SpreadsheetImportDialog, StatementImportDialog, type ImportKind } from './ImportDialog';
export { ImportUndoToast, offerImportUndo } from './undoToast';
export { parseCsvStatement, guessMapping, readTable, type CsvMapping } from './csv';
export { parseOfx } from './ofx';
export { parseQif } from './qif';
export { findDuplicates } from './duplicates';
export { buildPreview } from './preview';
export { importRows } from './write';
