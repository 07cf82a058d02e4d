// The goals screen: the goals in storage order, each with its menu, the way to
// a new goal, and the budget tab's placeholder.
import { useState } from 'react';
import { useCache } from '../../hooks/useCache';
import { useDataViews, useNavigation } from '../context';
import { Button, Dialog } from '../ui';
import type { StoredGoal } from './editor';
import { GoalCard } from './GoalCard';
import { GoalEditor } from './GoalEditor';
import { deleteGoal, setPrimaryGoal } from './ops';
import type { GoalView } from './progress';
import styles from './Goals.module.css';

type Tab = 'goals' | 'budget';

export const PRIMARY_FALLBACK = "Couldn't change the primary goal — try again.";
export const DELETE_FALLBACK = "Couldn't delete the goal — try again.";

/** The host's message, or the screen's own when the failure has none. */
const failureText = (error: string | null, fallback: string) => (error && error.trim() ? error : fallback);
const TABS: { key: Tab; label: string }[] = [
  { key: 'goals', label: 'Goals' },
  { key: 'budget', label: 'Budget' },
];

interface Editing {
  goal: StoredGoal;
  primary: boolean;
  /** each opening starts the editor afresh */
  n: number;
}

export function GoalsScreen() {
  const navigation = useNavigation();
  const views = useDataViews();
  const { goalsData, data: user } = views;
  const { data: doc } = useCache();
  const [tab, setTab] = useState<Tab>('goals');
  const [menuId, setMenuId] = useState<string | null>(null);
  const [settingId, setSettingId] = useState<string | null>(null);
  const [editing, setEditing] = useState<Editing | null>(null);
  const [editOpen, setEditOpen] = useState(false);
  const [deleting, setDeleting] = useState<GoalView | null>(null);
  const [deleteOpen, setDeleteOpen] = useState(false);
  const [failure, setFailure] = useState<string | null>(null);

  const primaryId = goalsData.primary?.id ?? null;

  const edit = (g: GoalView) => {
    setMenuId(null);
    const stored = doc.goals.find((x) => x.id === g.id);
    if (!stored) return;
    setEditing((e) => ({ goal: stored, primary: g.id === primaryId, n: (e?.n ?? 0) + 1 }));
    setEditOpen(true);
  };
  // A failure is put back by the provider; the refreshed views show what is
  // stored, and the screen says that the change did not happen.
  const makePrimary = async (g: GoalView) => {
    setFailure(null);
    setSettingId(g.id);
    const { error } = await setPrimaryGoal(g.id);
    setSettingId(null);
    setMenuId(null);
    if (error !== null) setFailure(failureText(error, PRIMARY_FALLBACK));
  };
  const askDelete = (g: GoalView) => {
    setFailure(null);
    setMenuId(null);
    setDeleting(g);
    setDeleteOpen(true);
  };

  return (
    <div className={styles.screen}>
      <div className={styles.toolbar}>
        <div className={styles.tabs} role="tablist" aria-label="Goals and budget">
          {TABS.map((t) => (
            <button
              key={t.key}
              type="button"
              role="tab"
              id={`goals-tab-${t.key}`}
              aria-selected={tab === t.key}
              aria-controls={`goals-panel-${t.key}`}
              tabIndex={tab === t.key ? 0 : -1}
              className={`${styles.tab} ${tab === t.key ? styles.tabOn : ''}`}
              onClick={() => setTab(t.key)}
              onKeyDown={(e) => {
                if (e.key !== 'ArrowLeft' && e.key !== 'ArrowRight') return;
                const next = TABS[(TABS.findIndex((x) => x.key === tab) + 1) % TABS.length];
                if (next) setTab(next.key);
                document.getElementById(`goals-tab-${next}`)?.focus();
              }}
            >
              {t.label}
            </button>
          ))}
        </div>
        {tab === 'goals' && (
          <button type="button" className={styles.addButton} onClick={() => navigation.openModal('addgoal')}>
            + Add goal
          </button>
        )}
      </div>

      {failure !== null && tab === 'goals' && (
        <p className={styles.error} role="alert">
          {failure}
        </p>
      )}

      {tab === 'goals' ? (
        <div role="tabpanel" id="goals-panel-goals" aria-labelledby="goals-tab-goals" className={styles.grid}>
          {goalsData.loading ? (
            <>
              <div className={`${styles.card} ${styles.placeholder}`} />
              <div className={`${styles.card} ${styles.placeholder}`} />
            </>
          ) : (
            goalsData.goals.map((g) => (
              <GoalCard
                key={g.id}
                goal={g}
                primary={g.id === primaryId}
                wastefulName={user.wastefulName || 'Wasteful'}
                wastefulUsd={user.spend?.wasteful ?? 0}
                menuOpen={menuId === g.id}
                setting={settingId === g.id}
                onMenu={(open) => setMenuId(open ? g.id : null)}
                onEdit={() => edit(g)}
                onMakePrimary={() => void makePrimary(g)}
                onDelete={() => askDelete(g)}
              />
            ))
          )}
          <button type="button" className={styles.newCard} onClick={() => navigation.openModal('addgoal')}>
            <span className={styles.newPlus} aria-hidden="true">
              +
            </span>
            <span className={styles.newTitle}>Give your money another destination</span>
            <span className={styles.newText}>Set a new goal and watch your stack work toward it</span>
          </button>
        </div>
      ) : (
        <div role="tabpanel" id="goals-panel-budget" aria-labelledby="goals-tab-budget" className={styles.budget}>
          <h2 className={styles.budgetTitle}>Budgets are coming soon</h2>
          <p className={styles.budgetText}>
            Set a monthly ceiling per category and watch it in sats. Keep setting goals in the meantime.
          </p>
        </div>
      )}

      {editing && (
        <GoalEditor
          key={editing.n}
          open={editOpen}
          onClose={() => setEditOpen(false)}
          goal={editing.goal}
          isPrimaryGoal={editing.primary}
        />
      )}
      {deleting && (
        <DeleteGoalDialog key={deleting.id} goal={deleting} open={deleteOpen} onClose={() => setDeleteOpen(false)} />
      )}
    </div>
  );
}

/** The goal editor for a new goal, as the frame opens it. */
export function AddGoalDialog({ open, onClose }: { open: boolean; onClose: () => void }) {
  const { goalsData } = useDataViews();
  // read once: the list gains the new goal before the editor has faded out
  const [first] = useState(!goalsData.hasAny);
  return <GoalEditor open={open} onClose={onClose} firstGoal={first} />;
}

interface DeleteGoalDialogProps {
  goal: GoalView;
  open: boolean;
  onClose: () => void;
}

function DeleteGoalDialog({ goal, open, onClose }: DeleteGoalDialogProps) {
  const [busy, setBusy] = useState(false);
  const [error, setError] = useState<string | null>(null);
  // On a failure the goal stays (the provider puts it back) and the dialog stays open to say so.
  const confirm = async () => {
    setBusy(true);
    setError(null);
    const result = await deleteGoal(goal.id);
    setBusy(false);
    if (result.error !== null) {
      setError(failureText(result.error, DELETE_FALLBACK));
      return;
    }
    onClose();
  };
  return (
    <Dialog open={open} onClose={busy ? () => {} : onClose} title="Delete goal?" width={400}>
      <p className={styles.confirmText}>
        Remove <strong>{goal.name}</strong>. This can&apos;t be undone.
      </p>
      {error !== null && (
        <p className={`${styles.error} ${styles.confirmError}`} role="alert">
          {error}
        </p>
      )}
      <div className={styles.confirmActions}>
        <Button variant="secondary" onClick={onClose} disabled={busy}>
          Cancel
        </Button>
        <Button variant="danger" onClick={() => void confirm()} busy={busy}>
          {busy ? 'Deleting…' : 'Delete'}
        </Button>
      </div>
    </Dialog>
  );
}
