// The texts of the snapshots row and window: the newest one's age, the list by
// day, and what a restore will replace.
import { addDays, fmtTime, fmtWeekdayDate, localDay } from '../../data/dates';
import type { Snapshot, SnapshotKind, SnapshotList } from '../../data/snapshots';

const MINUTE = 60_000;
const HOUR = 60 * MINUTE;

/** "just now", "12 minutes ago", "3 hours ago", "yesterday", "5 days ago". */
export function ageText(timeMs: number, nowMs: number): string {
  const ms = Math.max(0, nowMs - timeMs);
  if (ms < MINUTE) return 'just now';
  if (ms < HOUR) {
    const m = Math.floor(ms / MINUTE);
    return `${m} minute${m === 1 ? '' : 's'} ago`;
  }
  const days = dayDistance(timeMs, nowMs);
  if (days === 0 || ms < 12 * HOUR) {
    const h = Math.floor(ms / HOUR);
    return `${h} hour${h === 1 ? '' : 's'} ago`;
  }
  return days === 1 ? 'yesterday' : `${days} days ago`;
}

/** Local calendar days from the day of `a` to the day of `b`. */
function dayDistance(a: number, b: number): number {
  const from = localDay(new Date(a));
  const to = localDay(new Date(b));
  let n = 0;
  for (let d = from; d < to && n < 10_000; d = addDays(d, 1)) n += 1;
  return n;
}

export const SNAPSHOTS_NONE = 'None yet — Vantrel keeps one each hour you make changes';

export interface RowText {
  sub: string;
  tone?: 'error';
}

/** The row's line: the newest snapshot's age, or why the last one was skipped. */
export function snapshotsRowText(list: SnapshotList | null, error: string | null, nowMs: number): RowText {
  if (error) return { sub: `Snapshots could not be listed: ${error}`, tone: 'error' };
  if (!list) return { sub: 'Encrypted copies of your data, kept hourly on this computer' };
  if (list.problem) return { sub: snapshotProblemText(list.problem), tone: 'error' };
  const newest = list.snapshots[0];
  if (!newest) return { sub: SNAPSHOTS_NONE };
  return {
    sub: `Latest ${ageText(Date.parse(newest.time), nowMs)} · ${countText(list.snapshots.length, 'snapshot')} kept`,
  };
}

export function snapshotProblemText(problem: string): string {
  return `The latest snapshot could not be written (${problem}). Free some disk space; Vantrel tries again at your next change.`;
}

export function countText(n: number, word: string): string {
  return `${n.toLocaleString('en-US')} ${word}${n === 1 ? '' : 's'}`;
}

export const KIND_LABELS: Record<SnapshotKind, string> = {
  auto: 'Hourly',
  restore: 'Before a restore',
  'bulk-edit': 'Before a bulk edit',
};

/** "2.4 MB", "310 KB". */
export function sizeText(bytes: number): string {
  if (bytes >= 1_000_000) return `${(bytes / 1_000_000).toFixed(1)} MB`;
  return `${Math.max(1, Math.round(bytes / 1000))} KB`;
}

export interface DayGroup {
  day: string;
  /** "Today", "Yesterday" or "Monday, December 14". */
  label: string;
  snapshots: Snapshot[];
}

/** The snapshots (newest first) under their local days, newest day first. */
function dayLabel(day: string, today: string): string {
  return day === today ? 'Today' : day === addDays(today, -1) ? 'Yesterday' : fmtWeekdayDate(day);
}

export function groupByDay(snapshots: readonly Snapshot[], nowMs: number): DayGroup[] {
  const today = localDay(new Date(nowMs));
  const groups: DayGroup[] = [];
  for (const s of snapshots) {
    const day = localDay(new Date(Date.parse(s.time)));
    let g = groups[groups.length - 1];
    if (!g || g.day !== day) {
      groups.push((g = { day, label: dayLabel(day, today), snapshots: [] }));
    }
    g.snapshots.push(s);
  }
  return groups;
}

/** "today at 3:05 PM", "yesterday at 9:00 AM", "Monday, December 14 at 9:00 AM". */
export function whenText(s: Snapshot, nowMs: number): string {
  const label = dayLabel(localDay(new Date(Date.parse(s.time))), localDay(new Date(nowMs)));
  const day = label === 'Today' || label === 'Yesterday' ? label.toLowerCase() : label;
  return `${day} at ${fmtTime(new Date(Date.parse(s.time)))}`;
}

export function transactionsText(n: number | null): string {
  return n === null ? 'transactions not counted' : countText(n, 'transaction');
}

/** The confirmation: what the restore replaces, with what, and how to undo it. */
export function restoreQuestion(
  s: Snapshot,
  currentTransactions: number,
  nowMs: number,
): { title: string; text: string } {
  return {
    title: `Restore the snapshot from ${whenText(s, nowMs)}?`,
    text:
      `This replaces everything currently in Vantrel on this machine — ${countText(currentTransactions, 'transaction')}, ` +
      `your goals, accounts, wallet and settings — with the snapshot's ${transactionsText(s.transactions)}. ` +
      'Your current data is kept as a snapshot first, so you can undo this here.',
  };
}
