// The finances screen: the net worth workbook of the wallet and the user's
// accounts, in fiat, BTC and sats.
import { useMemo, useRef, useState, type RefObject } from 'react';
import { fmtBtc, fmtFiat, fmtSats } from '../../market/currency';
import { getBtcPrice } from '../../market/spot';
import { useBtcPriceValue } from '../../hooks/usePrice';
import type { AccountRow } from '../context';
import { useDataViews, useNavigation } from '../context';
import { Button, Dialog } from '../ui';
import { AddAccountDialog, type AddStart } from './AddAccountDialog';
import { BalanceSheet } from './BalanceSheet';
import { netWorth } from './networth';
import { useWorkbook } from './useWorkbook';
import { WorkbookTable } from './WorkbookTable';
import styles from './Finances.module.css';

const NOTE_MANUAL =
  'Your Bitcoin row is the balance you entered — click it to update, or connect a wallet for automatic sync.';
const NOTE_SYNCED = 'Your Bitcoin row is read-only and synced from your wallet.';
const NOTE_REST = 'Everything else is yours to edit — Vantrel keeps the BTC and sats columns in sync automatically.';

export function FinancesScreen() {
  const navigation = useNavigation();
  const views = useDataViews();
  const { accountsData, data: user } = views;
  const { rows, change, remove } = useWorkbook(accountsData.accounts);
  useBtcPriceValue();
  const price = getBtcPrice();
  const walletMode = user.hasWallet ? (user.walletSource ?? 'xpub') : null;
  // the same W as the overview's and the export's, so all three show one net worth
  const walletBtc = Number(user.holdingsBtc) || 0;
  const nw = useMemo(() => netWorth(walletBtc, price, rows), [walletBtc, price, rows]);

  const [adding, setAdding] = useState<{ start: AddStart; n: number; open: boolean }>({
    start: 'choice',
    n: 0,
    open: false,
  });
  const openAdd = (start: AddStart) => setAdding((a) => ({ start, n: a.n + 1, open: true }));
  const [removing, setRemoving] = useState<AccountRow | null>(null);
  // where keyboard focus goes when a window closes over a control that is gone
  // (the removed row's "×", the empty card's button)
  const addButton = useRef<HTMLButtonElement>(null);

  const bankWindow = navigation.hasWindow?.('plaid') ?? false;
  const importWindow = navigation.hasWindow?.('import-accounts') ?? false;
  const loading = accountsData.loading || views.userLoading;
  const empty = !loading && walletMode === null && rows.length === 0;

  return (
    <div className={styles.screen}>
      <div className={styles.toolbar}>
        {/* bank sync: only in automatic mode, and once its window exists */}
        {views.plaid.txnMode === 'auto' && bankWindow && (
          <button type="button" className={styles.primaryBtn} onClick={() => navigation.openModal('plaid')}>
            Sync
          </button>
        )}
        {importWindow && (
          <button type="button" className={styles.ghostBtn} onClick={() => navigation.openModal('import-accounts')}>
            Import
          </button>
        )}
        <button type="button" className={styles.ghostBtn} onClick={() => navigation.openModal('export-networth')}>
          Export
        </button>
      </div>

      {loading ? (
        <div aria-busy="true" aria-label="Loading your workbook">
          <div className={styles.summary}>
            {[0, 1, 2].map((i) => (
              <div key={i} className={`${styles.cell} ${styles.placeholder}`} />
            ))}
          </div>
          <div className={`${styles.card} ${styles.placeholder} ${styles.tablePlaceholder}`} />
        </div>
      ) : (
        <>
          <div className={styles.summary}>
            <Cell label="Net worth" value={fmtFiat(nw.netWorthUsd)} />
            <Cell label="In Bitcoin" value={`${fmtBtc(nw.netWorthBtc)} BTC`} />
            <Cell label="In sats" value={fmtSats(nw.netWorthSats)} />
          </div>

          <BalanceSheet nw={nw} rows={rows} />

          {empty ? (
            <section className={`${styles.card} ${styles.emptyCard}`} aria-labelledby="workbook-empty">
              <h2 id="workbook-empty" className={styles.cardTitle}>
                Build your net-worth workbook
              </h2>
              <p className={styles.cardSub}>
                Connect a Bitcoin wallet — or enter your balance by hand — then add your cash, savings, and other
                assets, each one priced in sats automatically.
              </p>
              <div className={styles.actions}>
                <button type="button" className={styles.primaryBtn} onClick={() => navigation.openModal('wallet')}>
                  Connect wallet
                </button>
                <button type="button" className={styles.ghostBtn} onClick={() => openAdd('choice')}>
                  Add an account
                </button>
              </div>
            </section>
          ) : (
            <section className={`${styles.card} ${styles.tableCard}`} aria-label="Net worth workbook">
              <WorkbookTable
                nw={nw}
                rows={rows}
                walletMode={walletMode}
                onWallet={() => navigation.openModal('wallet')}
                onChange={(id, patch) => {
                  void change(id, patch);
                }}
                onRemove={setRemoving}
              />
              <div className={styles.addRow}>
                <button ref={addButton} type="button" className={styles.addBtn} onClick={() => openAdd('choice')}>
                  <span aria-hidden="true">+</span> Add account or asset
                </button>
                <button type="button" className={styles.addBtn} onClick={() => openAdd('liability')}>
                  <span aria-hidden="true">+</span> Add liability
                </button>
              </div>
              <p className={styles.footnote}>
                {walletMode === null
                  ? NOTE_REST
                  : `${walletMode === 'manual' ? NOTE_MANUAL : NOTE_SYNCED} ${NOTE_REST}`}
              </p>
            </section>
          )}
        </>
      )}

      {adding.n > 0 && (
        <AddAccountDialog
          key={adding.n}
          open={adding.open}
          start={adding.start}
          onClose={() => setAdding((a) => ({ ...a, open: false }))}
          onLinkBank={bankWindow ? () => navigation.openModal('plaid') : undefined}
          onImport={importWindow ? () => navigation.openModal('import-accounts') : undefined}
          fallbackFocus={addButton}
        />
      )}
      <RemoveDialog
        row={removing}
        onCancel={() => setRemoving(null)}
        onConfirm={(row) => {
          setRemoving(null);
          void remove(row.id);
        }}
        fallbackFocus={addButton}
      />
    </div>
  );
}

function Cell({ label, value }: { label: string; value: string }) {
  return (
    <div className={styles.cell}>
      <div className={styles.cellLabel}>{label}</div>
      <div className={styles.cellValue}>{value}</div>
    </div>
  );
}

function RemoveDialog({
  row,
  onCancel,
  onConfirm,
  fallbackFocus,
}: {
  row: AccountRow | null;
  onCancel: () => void;
  onConfirm: (row: AccountRow) => void;
  fallbackFocus: RefObject<HTMLElement | null>;
}) {
  // the last row stays on screen while the window fades out
  const [shown, setShown] = useState(row);
  if (row && row !== shown) setShown(row);
  const r = row ?? shown;
  return (
    <Dialog
      open={row !== null}
      onClose={onCancel}
      title={`Delete ${r?.isLiability ? 'liability' : 'account'}?`}
      width={400}
      fallbackFocus={fallbackFocus}
    >
      <p className={styles.dialogLead}>
        Remove {r?.name ? <strong>{r.name}</strong> : 'this row'} from your net worth workbook. This can&apos;t be
        undone.
      </p>
      <div className={styles.formButtons}>
        <Button
          variant="danger"
          onClick={() => {
            if (row) onConfirm(row);
          }}
        >
          Delete
        </Button>
        <Button variant="ghost" onClick={onCancel}>
          Cancel
        </Button>
      </div>
    </Dialog>
  );
}
