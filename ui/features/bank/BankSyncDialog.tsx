// The bank-sync window: the linked banks with their status, disconnecting one,
// and connecting another through the browser.
import { useEffect, useRef, useState, useSyncExternalStore } from 'react';
import { useDataViews } from '../context';
import { Button, Dialog } from '../ui';
import { MAX_BANKS, type Outcome } from './link';
import { bankLink } from './session';
import { BankGlyph, ShieldGlyph } from './glyphs';
import {
  connectLabel,
  FOOTER,
  itemStatus,
  LIMIT,
  SUB_LINKED,
  SUB_NONE,
  SYNC_FAILED,
  SYNC_NOW,
  SYNCING,
  TITLE,
  UNNAMED,
  WAITING,
} from './texts';
import styles from './BankSyncDialog.module.css';

type Linking = 'idle' | 'opening' | 'waiting';

export function BankSyncDialog({ open, onClose }: { open: boolean; onClose: () => void }) {
  const views = useDataViews();
  const { items } = views.plaid;
  // each opening mounts the window afresh: no error, nothing busy, nothing to confirm
  const [linking, setLinking] = useState<Linking>('idle');
  const [error, setError] = useState<string | null>(null);
  const [confirming, setConfirming] = useState<string | null>(null);
  const [unlinking, setUnlinking] = useState<string | null>(null);
  const [syncing, setSyncing] = useState(false);
  // the last sync's failure (the daily one's too) until a sync succeeds
  const syncFailure = useSyncExternalStore(bankLink.onSyncFailure, bankLink.syncFailure);
  const mounted = useRef(true);
  useEffect(
    () => () => {
      mounted.current = false;
    },
    [],
  );

  const whileShown = (f: () => void) => {
    if (mounted.current) f();
  };

  const connect = async () => {
    setError(null);
    setLinking('opening');
    const started = await bankLink.startLinking();
    if (!started.ok) {
      whileShown(() => {
        setError(started.error);
        setLinking('idle');
      });
      return;
    }
    whileShown(() => setLinking('waiting'));
    const linked: Outcome = await bankLink.waitForLink();
    whileShown(() => {
      if (!linked.ok) setError(linked.error);
      setLinking('idle');
    });
  };

  const disconnect = async (itemId: string) => {
    setError(null);
    setUnlinking(itemId);
    const r = await bankLink.unlink(itemId);
    whileShown(() => {
      setUnlinking(null);
      setConfirming(null);
      if (!r.ok) setError(r.error);
    });
  };

  const syncNow = async () => {
    setError(null);
    setSyncing(true);
    await bankLink.sync();
    whileShown(() => setSyncing(false));
  };

  return (
    <Dialog open={open} onClose={onClose} title={TITLE} width={480}>
      <p className={styles.lead}>{items.length === 0 ? SUB_NONE : SUB_LINKED}</p>
      {items.length > 0 && (
        <ul className={styles.items} aria-label="Linked banks">
          {items.map((it) => {
            const status = itemStatus(it.status, it.lastSyncedAt);
            const name = it.institutionName || UNNAMED;
            return (
              <li key={it.itemId} className={styles.item}>
                <span className={styles.glyph}>
                  <BankGlyph />
                </span>
                <span className={styles.itemText}>
                  <span className={styles.itemName}>{name}</span>
                  <span className={status.tone === 'btc' ? styles.statusBtc : styles.statusPos}>{status.text}</span>
                </span>
                {confirming === it.itemId ? (
                  <span className={styles.confirm}>
                    <Button
                      variant="danger"
                      size="sm"
                      className={styles.confirmBtn}
                      disabled={unlinking !== null}
                      aria-label={`Confirm disconnecting ${name}`}
                      onClick={() => {
                        void disconnect(it.itemId);
                      }}
                    >
                      {unlinking === it.itemId ? '…' : 'Confirm'}
                    </Button>
                    <Button variant="ghost" size="sm" disabled={unlinking !== null} onClick={() => setConfirming(null)}>
                      Keep
                    </Button>
                  </span>
                ) : (
                  <Button
                    variant="secondary"
                    size="sm"
                    disabled={unlinking !== null}
                    aria-label={`Disconnect ${name}`}
                    onClick={() => setConfirming(it.itemId)}
                  >
                    Disconnect
                  </Button>
                )}
              </li>
            );
          })}
        </ul>
      )}
      {items.length > 0 && syncFailure !== null && (
        <div className={styles.syncFailed} role="alert">
          <span className={styles.syncFailedText}>
            <strong>{SYNC_FAILED}</strong> {syncFailure}
          </span>
          <Button
            variant="secondary"
            size="sm"
            disabled={syncing || unlinking !== null}
            busy={syncing}
            onClick={() => {
              void syncNow();
            }}
          >
            {syncing ? SYNCING : SYNC_NOW}
          </Button>
        </div>
      )}
      {linking === 'waiting' && (
        <p className={styles.waiting} role="status">
          {WAITING}
        </p>
      )}
      {error && (
        <div className={styles.error} role="alert">
          {error}
        </div>
      )}
      {items.length < MAX_BANKS ? (
        <Button
          variant="primary"
          block
          disabled={linking !== 'idle'}
          busy={linking === 'opening'}
          onClick={() => {
            void connect();
          }}
        >
          {linking === 'opening' ? 'Opening…' : connectLabel(items.length)}
        </Button>
      ) : (
        <p className={styles.limit}>{LIMIT}</p>
      )}
      <p className={styles.footer}>
        <span className={styles.shield}>
          <ShieldGlyph />
        </span>
        <span>{FOOTER}</span>
      </p>
    </Dialog>
  );
}
