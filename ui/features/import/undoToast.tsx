// The toast after an import outlives the import window, so the frame draws it
// from here: the last import's count and its undo.
import { useSyncExternalStore } from 'react';
import { UndoToast, type BulkApplied } from '../bulk-edit';

let shown: BulkApplied | null = null;
const listeners = new Set<() => void>();

function set(next: BulkApplied | null): void {
  shown = next;
  for (const l of listeners) l();
}

export function importedText(n: number): string {
  return `Imported ${n.toLocaleString('en-US')} transaction${n === 1 ? '' : 's'}`;
}

let nextId = 1;

/** Shows the toast for an import that stored `count` transactions. */
export function offerImportUndo(count: number, undo: BulkApplied['undo']): void {
  set({ id: nextId++, count, text: importedText(count), undo });
}

function subscribe(l: () => void): () => void {
  listeners.add(l);
  return () => listeners.delete(l);
}

export function ImportUndoToast() {
  const applied = useSyncExternalStore(subscribe, () => shown);
  if (!applied) return null;
  return <UndoToast key={applied.id} applied={applied} onDone={() => { if (shown === applied) set(null); }} />;
}
