// Rules of the bulk editor: which rows match, how spending and income are kept
// apart, the texts that follow the selection, and how an apply is undone.
import type { TxnRow } from '../context';
import { iconLabelIn, INCOME_SOURCES, SPEND_ICONS, type IconInfo } from '../icons/icons';
import { categoryLabel, type CategoryCode } from '../transactions/categories';
import { keepSnapshot } from '../../data/snapshots';
import { bulkUpdateGroups, bulkUpdateTransactions, type Result } from '../transactions/ops';

export type Side = 'spend' | 'income';
export type Scope = 'period' | 'all';

/** Rows whose merchant or note holds the text; amounts are not searched here. */
export function bulkMatches(rows: readonly TxnRow[], text: string): TxnRow[] {
  const q = text.trim().toLowerCase();
  if (!q) return [];
  return rows.filter((r) => `${r.merchant} ${r.note ?? ''}`.toLowerCase().includes(q));
}

export function splitSides(matches: readonly TxnRow[]): Record<Side, TxnRow[]> {
  const spend: TxnRow[] = [];
  const income: TxnRow[] = [];
  for (const r of matches) (r.code === 'i' ? income : spend).push(r);
  return { spend, income };
}

/** Income is shown unasked only when nothing but income matches. */
export function shownSide(sides: Record<Side, TxnRow[]>, chosen: Side | null): Side {
  if (chosen) return chosen;
  return sides.income.length > 0 && sides.spend.length === 0 ? 'income' : 'spend';
}

export function typeChipText(side: Side, count: number): string {
  return (side === 'spend' ? 'Spending' : 'Income') + (count ? ` · ${count}` : '');
}

export function bothSidesNote(text: string): string {
  return `“${text.trim()}” matches both money out and money in. They're edited separately, so an income row can never pick up a spending category.`;
}

export function listHeader(count: number, side: Side, searching: boolean): string {
  if (!searching) return 'MATCHES';
  return `${count} ${side === 'spend' ? 'SPENDING' : 'INCOME'} MATCH${count === 1 ? '' : 'ES'}`;
}

/** `period` is the period's label as it reads inside a sentence ("this month"). */
export function emptyListText(side: Side, text: string, scope: Scope, period: string): string {
  if (!text.trim()) return 'Type a merchant or note to find transactions.';
  return `No ${side === 'spend' ? 'spending' : 'income'} matches “${text.trim()}”${scope === 'period' ? ` in ${period}` : ''}.`;
}

export function pickList(side: Side): readonly IconInfo[] {
  return side === 'spend' ? SPEND_ICONS : INCOME_SOURCES;
}

/** The one value all selected rows share, "Mixed" when they differ, "—" with none selected. */
export function sharedValue(values: readonly string[]): string {
  const [first] = values;
  if (first === undefined) return '—';
  return values.every((v) => v === first) ? first : 'Mixed';
}

export function currentCategoryText(selected: readonly TxnRow[], wastefulName: string | null | undefined): string {
  return `Currently: ${sharedValue(selected.map((r) => categoryLabel(r.code, wastefulName)))}. Leave unchanged.`;
}

export function currentIconText(selected: readonly TxnRow[], side: Side): string {
  return `Currently: ${sharedValue(selected.map((r) => iconLabelIn(pickList(side), r.icon || 'other')))}.`;
}

export function applyButtonText(o: { busy: boolean; selected: number; picked: boolean; side: Side }): string {
  if (o.busy) return 'Applying…';
  if (o.selected === 0) return 'Select transactions';
  if (!o.picked) return o.side === 'spend' ? 'Pick a category or icon' : 'Pick a source';
  return `Apply to ${o.selected} transaction${o.selected === 1 ? '' : 's'}`;
}

export function updatedText(count: number): string {
  return `${count} transaction${count === 1 ? '' : 's'} updated`;
}

export interface BulkChanges {
  code?: CategoryCode;
  icon?: string;
}

export interface UndoGroup {
  ids: string[];
  changes: BulkChanges;
}

/** The rows grouped by their former values of the changed fields, one restore per group. */
export function undoGroups(
  before: ReadonlyArray<{ id: string; code: string; icon: string }>,
  changed: BulkChanges,
): UndoGroup[] {
  const groups = new Map<string, UndoGroup>();
  for (const r of before) {
    const changes: BulkChanges = {};
    if (changed.code !== undefined) changes.code = r.code as CategoryCode;
    if (changed.icon !== undefined) changes.icon = r.icon;
    const key = JSON.stringify([changes.code ?? null, changes.icon ?? null]);
    let g = groups.get(key);
    if (!g) groups.set(key, (g = { ids: [], changes }));
    g.ids.push(r.id);
  }
  return [...groups.values()];
}

export interface ApplyOutcome extends Result {
  count: number;
  undo: (() => Promise<Result>) | null;
}

/**
 * Applies the changes to the rows as one change (all or none); on success gives
 * the count and the operation that puts them back, itself all or none.
 */
export async function applyBulk(rows: readonly TxnRow[], changes: BulkChanges): Promise<ApplyOutcome> {
  const before = rows.map((r) => ({ id: r.id, code: r.code, icon: r.icon }));
  // A way back beyond the toast's undo. Failing to keep it does not stop the
  // edit (the undo stands); the settings' snapshots row tells of the failure.
  try {
    await keepSnapshot('bulk-edit');
  } catch (e) {
    console.error('[bulk edit] keeping a snapshot first failed:', e);
  }
  const res = await bulkUpdateTransactions(
    before.map((r) => r.id),
    changes,
  );
  if (res.error) return { error: res.error, count: 0, undo: null };
  const groups = undoGroups(before, changes);
  return { error: null, count: before.length, undo: () => bulkUpdateGroups(groups) };
}
