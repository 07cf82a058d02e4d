// The toast after an import outlives the import window, so it is drawn in a
// root of its own on the page: the last import's count and its undo.
import { useSyncExternalStore } from 'react';
import { createRoot, type Root } from 'react-dom/client';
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

let root: Root | null = null;

/** Shows the toast for an import that stored `count` records; `text` says what was imported. */
export function offerImportUndo(count: number, undo: BulkApplied['undo'], text = importedText(count)): void {
  if (!root) {
    const host = document.createElement('div');
    document.body.appendChild(host);
    root = createRoot(host);
    root.render(<ImportUndoToast />);
  }
  set({ id: nextId++, count, text, undo });
}

function subscribe(l: () => void): () => void {
  listeners.add(l);
  return () => listeners.delete(l);
}

export function ImportUndoToast() {
  const applied = useSyncExternalStore(subscribe, () => shown);
  if (!applied) return null;
  return (
    <UndoToast
      key={applied.id}
      applied={applied}
      onDone={() => {
        if (shown === applied) set(null);
      }}
    />
  );
}
