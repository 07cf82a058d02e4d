export { ExportDialog, ExportTransactionsDialog, ExportNetworthDialog, type ExportDialogProps } from './ExportDialog';
export {
  transactionsCsv,
  networthCsv,
  exportFileName,
  hasExportData,
  type ExportKind,
  type ExportAccount,
} from './sheets';
export { csvCell, csvText, csvNumber, csvWhole, type Cell } from './csv';
