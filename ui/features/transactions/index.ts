export { NewTransactionDialog, type NewTransactionDialogProps } from './NewTransactionDialog';
export { TransactionSheet, type TransactionSheetProps } from './TransactionSheet';
export { useTransactions, buildTransactionsView, rowsOf } from './view';
export {
  logTransaction,
  updateTransaction,
  removeTransaction,
  bulkUpdateTransactions,
  AUTO_SYNC_REFUSAL,
  type NewTransactionForm,
  type RowChanges,
} from './ops';
export { toRow, transactionOrder, type TxnRecord, type TxnRow } from './row';
export * from './categories';
