export { BulkEditor, type BulkEditorProps } from './BulkEditor';
export { UndoToast, UNDO_TOAST_MS, type BulkApplied } from './UndoToast';
export * from './bulk';
