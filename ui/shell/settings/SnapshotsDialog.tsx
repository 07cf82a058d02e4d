// "Snapshots": the copies the app keeps of the data, by day, each with a way to
// put it back after a confirmation that says what it replaces.
import { useCallback, useEffect, useRef, useState } from 'react';
import { failureText } from '../../data/change';
import { nowMs } from '../../data/clock';
import { fmtTime } from '../../data/dates';
import { listSnapshots, restoreSnapshot, type Snapshot, type SnapshotList } from '../../data/snapshots';
import { Button, Dialog, Notice, Spinner, useKeepFocus } from '../../features/ui';
import { RESTORE_RELOAD_MS, restoredText } from './rules';
import {
  countText,
  groupByDay,
  KIND_LABELS,
  restoreQuestion,
  sizeText,
  snapshotProblemText,
  SNAPSHOTS_NONE,
  transactionsText,
  whenText,
} from './snapshotRules';
import styles from './SnapshotsDialog.module.css';

export const SNAPSHOTS_INTRO =
  'Vantrel keeps an encrypted copy of your data on this computer each hour you make changes, and before every ' +
  'restore or bulk edit: the last 24 hours, 7 days and 4 weeks.';

export interface SnapshotsDialogProps {
  open: boolean;
  onClose: () => void;
  /** Transactions in the Document now, for what a restore replaces. */
  currentTransactions: number;
  /** Starts every screen afresh from the restored Document. */
  reload?: () => void;
}

type Loaded = { list: SnapshotList; error: null } | { list: null; error: string } | { list: null; error: null };

export function SnapshotsDialog({
  open,
  onClose,
  currentTransactions,
  reload = () => window.location.reload(),
}: SnapshotsDialogProps) {
  const [loaded, setLoaded] = useState<Loaded>({ list: null, error: null });
  const [asking, setAsking] = useState<Snapshot | null>(null);
  const [busy, setBusy] = useState(false);
  const [error, setError] = useState<string | null>(null);
  const [done, setDone] = useState<string | null>(null);
  const focus = useKeepFocus();
  const cancelRef = useRef<HTMLButtonElement>(null);
  const rowButtons = useRef(new Map<string, HTMLButtonElement>());
  const returnTo = useRef<string | null>(null);
  const reloadRef = useRef(reload);
  reloadRef.current = reload;

  const load = useCallback(() => {
    setLoaded({ list: null, error: null });
    listSnapshots(true).then(
      (list) => setLoaded({ list, error: null }),
      (e: unknown) => setLoaded({ list: null, error: failureText(e) }),
    );
  }, []);
  useEffect(() => {
    if (open) load();
  }, [open, load]);

  useEffect(() => {
    if (!done) return;
    const timer = setTimeout(() => reloadRef.current(), RESTORE_RELOAD_MS);
    return () => clearTimeout(timer);
  }, [done]);

  // The question takes the focus; leaving it gives it back to the row's button.
  useEffect(() => {
    if (asking) cancelRef.current?.focus();
    else if (returnTo.current) {
      rowButtons.current.get(returnTo.current)?.focus();
      returnTo.current = null;
    }
  }, [asking]);

  const ask = (s: Snapshot) => {
    setError(null);
    returnTo.current = s.id;
    setAsking(s);
  };

  const restore = async () => {
    if (!asking || busy) return;
    setError(null);
    setBusy(true);
    focus.hold();
    try {
      setDone(restoredText(await restoreSnapshot(asking.id)));
    } catch (e) {
      setError(`${failureText(e)} Your data was not changed.`);
    } finally {
      setBusy(false);
      focus.release();
    }
  };

  const close = () => {
    if (!busy && !done) onClose();
  };
  const now = nowMs();

  let body;
  if (done) {
    body = <Notice tone="success">{done}</Notice>;
  } else if (asking) {
    const q = restoreQuestion(asking, currentTransactions, now);
    body = (
      <div className={styles.question}>
        <h3 className={styles.questionTitle}>{q.title}</h3>
        <p className={styles.text}>{q.text}</p>
        {error && <Notice>{error}</Notice>}
        <div className={styles.actions}>
          <Button ref={cancelRef} variant="secondary" onClick={() => setAsking(null)} disabled={busy}>
            Cancel
          </Button>
          <Button
            variant="danger"
            onClick={() => {
              void restore();
            }}
            busy={busy}
          >
            {busy ? 'Restoring…' : 'Restore snapshot'}
          </Button>
        </div>
      </div>
    );
  } else if (loaded.error !== null) {
    body = (
      <>
        <Notice>{`Snapshots could not be read: ${loaded.error}`}</Notice>
        <div className={styles.actions}>
          <Button variant="secondary" onClick={load}>
            Try again
          </Button>
        </div>
      </>
    );
  } else if (!loaded.list) {
    body = (
      <p className={styles.loading} role="status">
        <Spinner size={16} /> Reading snapshots…
      </p>
    );
  } else {
    const { snapshots, problem } = loaded.list;
    body = (
      <>
        {problem && (
          <div className={styles.problem}>
            <Notice>{snapshotProblemText(problem)}</Notice>
          </div>
        )}
        {snapshots.length === 0 && <p className={styles.text}>{SNAPSHOTS_NONE}.</p>}
        {groupByDay(snapshots, now).map((g) => (
          <section key={g.day} className={styles.day} aria-labelledby={`snapshots-${g.day}`}>
            <h3 id={`snapshots-${g.day}`} className={styles.dayLabel}>
              {g.label}
              <span className={styles.dayCount}>{` · ${countText(g.snapshots.length, 'snapshot')}`}</span>
            </h3>
            <ul className={styles.list}>
              {g.snapshots.map((s) => (
                <li key={s.id} className={styles.item}>
                  <span className={styles.time}>{fmtTime(new Date(Date.parse(s.time)))}</span>
                  <span className={styles.what}>
                    <span className={styles.kind}>{KIND_LABELS[s.kind] ?? 'Snapshot'}</span>
                    <span className={styles.meta}>
                      {s.readable
                        ? `${transactionsText(s.transactions)} · ${sizeText(s.size)}`
                        : "Cannot be opened with this computer's key"}
                    </span>
                  </span>
                  {s.readable && (
                    <Button
                      ref={(el) => {
                        if (el) rowButtons.current.set(s.id, el);
                        else rowButtons.current.delete(s.id);
                      }}
                      variant="secondary"
                      size="sm"
                      onClick={() => ask(s)}
                      aria-label={`Restore the snapshot from ${whenText(s, now)}`}
                    >
                      Restore
                    </Button>
                  )}
                </li>
              ))}
            </ul>
          </section>
        ))}
      </>
    );
  }

  return (
    <Dialog open={open} onClose={close} title="Snapshots" width={520}>
      {!asking && !done && <p className={styles.text}>{SNAPSHOTS_INTRO}</p>}
      {body}
    </Dialog>
  );
}
