// The export window: the transactions or the net worth as a CSV file, saved
// through the browser's download or, in the desktop app, the save dialog.
import { useEffect, useMemo, useRef, useState } from 'react';
import { now } from '../../data/clock';
import { getBtcPrice, isBtcPriceReady } from '../../market/spot';
import { downloadText } from '../../platform/download';
import { useDataViews } from '../context';
import { ChoiceButton, Dialog, useKeepFocus } from '../ui';
import { CsvGlyph, ExcelGlyph, SheetsGlyph, CheckGlyph } from './glyphs';
import { exportFileName, hasExportData, networthCsv, transactionsCsv, type ExportKind } from './sheets';
import styles from './ExportDialog.module.css';

export const CLOSE_AFTER_DOWNLOAD_MS = 1500;
const LEAD = 'Take it anywhere. Every row exports with its USD, BTC, and sats columns — the same numbers you see here.';
const NOTHING = ' Nothing to export yet — add some data first.';
export const SAVE_FAILED = "Couldn't save the file — check the folder and try again.";

type State =
  { step: 'idle' } | { step: 'saving' } | { step: 'done'; fileName: string } | { step: 'failed'; message: string };

export interface ExportDialogProps {
  kind: ExportKind;
  open: boolean;
  onClose: () => void;
}

export function ExportDialog({ kind, open, onClose }: ExportDialogProps) {
  const { txData, data: user, accountsData } = useDataViews();
  const [state, setState] = useState<State>({ step: 'idle' });
  const focus = useKeepFocus();
  const closeTimer = useRef<ReturnType<typeof setTimeout> | null>(null);
  const fileName = useMemo(() => exportFileName(kind, now()), [kind]);
  const hasData = hasExportData(kind, {
    txnCount: txData.all.length,
    walletBtc: Number(user.holdingsBtc) || 0,
    accountCount: accountsData.accounts.length,
  });

  useEffect(
    () => () => {
      if (closeTimer.current) clearTimeout(closeTimer.current);
    },
    [],
  );

  const exportCsv = async () => {
    if (!hasData || state.step === 'saving' || state.step === 'done') return;
    // the price of this moment; none before the first price has arrived
    const spot = isBtcPriceReady() ? getBtcPrice() : 0;
    const text =
      kind === 'transactions'
        ? transactionsCsv(txData.all, spot)
        : networthCsv(Number(user.holdingsBtc) || 0, accountsData.accounts, spot);
    setState({ step: 'saving' });
    focus.hold();
    try {
      const outcome = await downloadText(fileName, text, 'text/csv;charset=utf-8;');
      if (outcome.status === 'cancelled') {
        setState({ step: 'idle' });
        focus.release();
        return;
      }
      setState({ step: 'done', fileName: outcome.fileName });
      closeTimer.current = setTimeout(onClose, CLOSE_AFTER_DOWNLOAD_MS);
    } catch (e) {
      setState({ step: 'failed', message: e instanceof Error ? e.message : String(e) });
      focus.release();
    }
  };

  const busy = state.step === 'saving' || state.step === 'done';
  return (
    <Dialog
      open={open}
      onClose={onClose}
      title={`Export your ${kind === 'transactions' ? 'spending' : 'net worth'}`}
      width={460}
    >
      <p className={styles.lead}>
        {LEAD}
        {hasData ? '' : NOTHING}
      </p>
      {state.step === 'done' ? (
        <div className={styles.done} role="status">
          <span className={styles.doneMark}>
            <CheckGlyph />
          </span>
          <span>
            <span className={styles.doneTitle}>Downloaded</span>
            <span className={styles.doneName}>{state.fileName}</span>
          </span>
        </div>
      ) : (
        <div className={styles.options} role="group" aria-label="Format">
          <ChoiceButton
            glyph={<CsvGlyph />}
            title="CSV"
            description={fileName}
            disabled={!hasData || busy}
            busy={state.step === 'saving'}
            onClick={() => {
              void exportCsv();
            }}
          />
          <ChoiceButton glyph={<SheetsGlyph />} title="Google Sheets" description="Coming soon" disabled />
          <ChoiceButton glyph={<ExcelGlyph />} title="Excel" description="Coming soon" disabled />
        </div>
      )}
      {state.step === 'failed' && (
        <div className={styles.error} role="alert">
          <p>{SAVE_FAILED}</p>
          {state.message && <p className={styles.errorDetail}>{state.message}</p>}
        </div>
      )}
    </Dialog>
  );
}

export function ExportTransactionsDialog(props: { open: boolean; onClose: () => void }) {
  return <ExportDialog kind="transactions" {...props} />;
}

export function ExportNetworthDialog(props: { open: boolean; onClose: () => void }) {
  return <ExportDialog kind="networth" {...props} />;
}
