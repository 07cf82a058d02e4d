// The settings screen's texts and rules that do not depend on drawing.
import type { ImportCounts } from '../../data/provider';
import { fmtBtc, fmtSats } from '../../market/currency';
import { isProxyFailure } from '../../platform/proxy';
import type { TipCheck } from '../../wallet';

/** How long "Saved" stays on the endpoint button. */
export const ENDPOINT_SAVED_MS = 1500;
/** How long a "Copied" confirmation stays. */
export const COPIED_MS = 1600;
/** Pause between a restore's success notice and the reload. */
export const RESTORE_RELOAD_MS = 1400;

/** The stored form of the typed endpoint: trimmed, no trailing "/", null when empty. */
export function normalizeEndpoint(text: string): string | null {
  const root = text.trim().replace(/\/+$/, '');
  return root === '' ? null : root;
}

export function endpointPlaceholder(defaultRoot: string): string {
  return `${defaultRoot} (default)`;
}

const NOT_ESPLORA = 'That is not the block-explorer API: its address usually ends in /api.';

/** "host:port" of a root for messages, or the text itself when it is no URL. */
function serverName(root: string): string {
  try {
    return new URL(root).host || root;
  } catch {
    return root;
  }
}

/** What the endpoint check tells the user: whether `root` answers, and if not, why. */
export function tipCheckText(root: string, r: TipCheck, timeoutMs: number): { tone: 'ok' | 'error'; text: string } {
  const name = serverName(root);
  if (r.ok) return { tone: 'ok', text: `${name} answers — latest block ${fmtSats(r.height)}.` };
  switch (r.reason) {
    case 'status': {
      const why =
        r.status >= 500
          ? 'It has a problem of its own; try again later.'
          : r.status === 429
            ? 'It asks to be asked less often; try again in a minute.'
            : r.status === 401 || r.status === 403
              ? 'It refuses to answer this computer.'
              : NOT_ESPLORA;
      return { tone: 'error', text: `${name} answered with status ${r.status}. ${why}` };
    }
    case 'format':
      return { tone: 'error', text: `${name} answered, but not with a block height. ${NOT_ESPLORA}` };
    case 'timeout':
      return { tone: 'error', text: `No answer from ${name} within ${Math.round(timeoutMs / 1000)} seconds.` };
    case 'network':
      return { tone: 'error', text: isProxyFailure(r.message) ? r.message : `No answer from ${name}: ${r.message}` };
  }
}

export const PROXY_PLACEHOLDER = '127.0.0.1:9050 (none)';

export type WalletMode = 'xpub' | 'manual' | null;

/** Title, explanation and value of the wallet row in its three states. */
export function walletRow(mode: WalletMode, balanceBtc: number): { title: string; sub: string; value: string | null } {
  if (mode === null) return { title: 'Connected Wallet', sub: 'Not connected — tap to add', value: null };
  const manual = mode === 'manual';
  return {
    title: manual ? 'Bitcoin Balance' : 'Connected Wallet',
    sub: `${fmtBtc(balanceBtc)} BTC tracked${manual ? ' · manual' : ''}`,
    value: manual ? 'Update Balance' : 'Edit Wallet',
  };
}

/** The bank sync row's explanation: how many banks are linked, or the offer to link one. */
export function bankSyncSub(linked: number): string {
  if (linked === 0) return 'Connect your bank — transactions sync automatically, stored on this device';
  return `${linked} ${linked === 1 ? 'bank' : 'banks'} connected — auto-sync on`;
}

export function goalsValue(goalCount: number): string {
  return `${goalCount} active`;
}

/** The workbook's rows: the accounts, and the wallet as one more when there is one. */
export function financesValue(accountCount: number, hasWallet: boolean): string {
  return `${accountCount + (hasWallet ? 1 : 0)} accounts`;
}

export function footerText(version: string | null): string {
  return `Vantrel${version ? ` v${version}` : ''} · Desktop beta · Your data never leaves this computer`;
}

export function restoredText(c: ImportCounts): string {
  return `Restored ${c.transactions} transactions, ${c.goals} goals, ${c.accounts} accounts. Reloading…`;
}

export interface DiagnosticFacts {
  version: string | null;
  /** The operating system's platform name as the web view reports it. */
  platform: string;
  desktop: boolean;
  storage: string;
  counts: { transactions: number; goals: number; accounts: number; snapshots: number };
  walletMode: string | null;
  endpoint: string | null;
  lastBackupAt: string | null;
  nowMs: number;
}

const DAY_MS = 86_400_000;

/** Version and counts only: nothing the user typed or holds. */
export function diagnosticLines(f: DiagnosticFacts): string[] {
  const last = f.lastBackupAt ? Date.parse(f.lastBackupAt) : NaN;
  const c = f.counts;
  return [
    `Vantrel Desktop ${f.version || 'unknown'} (beta)`,
    `Platform: ${f.platform} · ${f.desktop ? 'desktop' : 'browser'}`,
    `Storage: ${f.storage}`,
    `Rows: ${[`${c.transactions} txns`, `${c.goals} goals`, `${c.accounts} accounts`, `${c.snapshots} snapshots`].join(' · ')}`,
    `Wallet: ${f.walletMode || 'none'}`,
    `Endpoint: ${f.endpoint || 'default'}`,
    `Last backup: ${Number.isFinite(last) ? `${Math.round((f.nowMs - last) / DAY_MS)}d ago` : 'never'}`,
  ];
}

export type NotificationKey = 'weekly' | 'wasteful' | 'milestone' | 'balance';
export type NotificationPrefs = Record<NotificationKey, boolean>;

/** Settings member that keeps the switches of the notifications group. */
export const NOTIFICATION_PREFS_KEY = 'notificationPrefs';

export const NOTIFICATION_SWITCHES: readonly { key: NotificationKey; title: string; sub: string; on: boolean }[] = [
  { key: 'weekly', title: 'Weekly Summary', sub: 'Your Bitcoin summary every Sunday', on: true },
  // always the word Wasteful here, whatever the user calls the category
  {
    key: 'wasteful',
    title: 'Wasteful Spending Alert',
    sub: 'When Wasteful spending exceeds a monthly limit',
    on: true,
  },
  { key: 'milestone', title: 'Goal Milestone Reached', sub: 'At 25%, 50%, 75%, and 100% of a goal', on: false },
  { key: 'balance', title: 'Bitcoin Balance Change', sub: 'When your wallet balance changes significantly', on: false },
];

/** The stored switches, each falling back to its default when missing or not a flag. */
export function notificationPrefs(stored: unknown): NotificationPrefs {
  const o = stored && typeof stored === 'object' ? (stored as Record<string, unknown>) : {};
  return Object.fromEntries(
    NOTIFICATION_SWITCHES.map((s) => [s.key, typeof o[s.key] === 'boolean' ? o[s.key] : s.on]),
  ) as NotificationPrefs;
}
