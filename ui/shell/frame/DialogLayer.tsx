// Maps the open dialog key to its window. The last key stays mounted for the
// fade-out after closing; each opening starts the window afresh.
import { lazy, Suspense, useEffect, useState, type ComponentType } from 'react';
import { FADE_OUT_MS } from '../../features/ui';
import { useNavigation, type ModalKey } from '../../features/context';
import { BankSyncDialog } from '../../features/bank';
import { AddGoalDialog } from '../../features/goals';
import { NewTransactionDialog } from '../../features/transactions';
import { ExportNetworthDialog, ExportTransactionsDialog } from '../../features/export';

// The wallet dialog brings the key-derivation code (elliptic-curve arithmetic);
// it loads on first opening, or when the page is next idle, instead of with the
// frame.
const loadWalletDialog = () => import('../../features/wallet').then((m) => ({ default: m.WalletDialog }));
const WalletDialog = lazy(loadWalletDialog);
// The import windows bring the file readers (CSV, zip): loaded the same way.
const loadImport = () => import('../../features/import');
const StatementImportDialog = lazy(() => loadImport().then((m) => ({ default: m.StatementImportDialog })));
const SpreadsheetImportDialog = lazy(() => loadImport().then((m) => ({ default: m.SpreadsheetImportDialog })));
const AccountsImportDialog = lazy(() => loadImport().then((m) => ({ default: m.AccountsImportDialog })));

/** Loads the dialogs kept out of the first drawing, once the page has time. */
export function preloadDialogs(): void {
  const idle = (window as { requestIdleCallback?: (cb: () => void) => number }).requestIdleCallback;
  const start = () => {
    loadWalletDialog().catch(() => {});
    loadImport().catch(() => {});
  };
  if (idle) idle(start);
  else setTimeout(start, 1);
}

/** A dialog window as the frame draws it: open flag and close callback. */
type DialogWindow = ComponentType<{ open: boolean; onClose: () => void }>;

const WINDOWS: Partial<Record<ModalKey, DialogWindow>> = {
  addtxn: NewTransactionDialog,
  wallet: WalletDialog,
  addgoal: AddGoalDialog,
  'export-txns': ExportTransactionsDialog,
  'export-networth': ExportNetworthDialog,
  csv: StatementImportDialog,
  import: SpreadsheetImportDialog,
  'import-accounts': AccountsImportDialog,
  plaid: BankSyncDialog,
};

/** Whether opening `key` shows a window (buttons for keys without one are not shown). */
export function hasDialogWindow(key: ModalKey): boolean {
  return WINDOWS[key] !== undefined;
}

export function DialogLayer() {
  const { modal, closeModal } = useNavigation();
  const [shown, setShown] = useState<{ key: ModalKey | null; generation: number }>({ key: modal, generation: 0 });
  // A new opening takes its generation in the same render that shows it, so
  // the window mounts once; bumping it in an effect mounted a first copy that
  // was replaced a moment later, and a click on that copy was lost.
  const [lastModal, setLastModal] = useState(modal);
  if (modal !== lastModal) {
    setLastModal(modal);
    if (modal) setShown((s) => ({ key: modal, generation: s.generation + 1 }));
  }

  useEffect(() => {
    if (modal) return;
    const t = setTimeout(() => setShown((s) => ({ ...s, key: null })), FADE_OUT_MS);
    return () => clearTimeout(t);
  }, [modal]);

  const key = modal ?? shown.key;
  const Window = key ? WINDOWS[key] : undefined;
  if (!key || !Window) return null;
  return (
    <Suspense fallback={null}>
      <Window key={`${key}:${shown.generation}`} open={modal === key} onClose={closeModal} />
    </Suspense>
  );
}
