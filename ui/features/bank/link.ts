// Linking, syncing and unlinking banks: the pending link in memory, the
// waiting loop, the deep-link finish, and the service calls that change the
// Document. One instance per page (`bankLink`); tests make their own.
import { nowIso, nowMs, today } from '../../data/clock';
import {
  callService,
  EXCHANGE_PATH,
  LINK_TOKEN_PATH,
  SYNC_PATH,
  UNLINK_PATH,
  type ServiceAnswer,
  type ServiceResult,
} from './service';
import { applyExchange, applySyncPayload, type Applied, type BankProvider } from './apply';

export const LINK_POLL_MS = 3000;
export const LINK_WAIT_MS = 300_000;
export const MAX_BANKS = 5;

export const UNAVAILABLE = 'Bank linking is unavailable right now.';
export const OPEN_FAILED = "Couldn't open the bank-linking window.";
export const NO_LINKING = 'No linking in progress.';
export const TIMED_OUT = 'Linking timed out. Try again.';

export type Outcome = { ok: true } | { ok: false; error: string };

/** Whether one of the addresses the app was opened with finishes a bank link. */
export function isBankLinkUrl(url: string): boolean {
  return url.toLowerCase().includes('vantrel://plaid');
}

/** Minutes to add to local time to reach UTC (300 for UTC−5), as the platform reports it. */
export function tzOffsetMinutes(at: Date): number {
  return at.getTimezoneOffset();
}

export interface BankLinkDeps {
  provider: BankProvider;
  /** POSTs to the service. */
  call?: (path: string, body: object) => Promise<ServiceResult>;
  /** Opens an address in the system browser; fails when it cannot. */
  open: (url: string) => Promise<void>;
  /** The spot price to store on arriving transactions, or null while none is known. */
  price: () => number | null;
  /** Told the ids of records stored without a price, to price them once one is known. */
  onUnpriced?: (ids: string[]) => void;
  sleep?: (ms: number) => Promise<void>;
  now?: () => number;
}

export interface BankLink {
  pendingToken(): string | null;
  startLinking(): Promise<Outcome>;
  /** Polls the exchange until the link is finished; `onLinked` runs after a finish applied here. */
  waitForLink(onLinked?: () => void): Promise<Outcome>;
  /** Exchanges the pending token once, for a deep link back into the app; true when a link was applied. */
  finishFromDeepLink(): Promise<boolean>;
  sync(): Promise<ServiceResult>;
  unlink(itemId: string): Promise<Outcome>;
  /** The message of the last sync when it failed; null before any sync and once one succeeds. */
  syncFailure(): string | null;
  /** Calls `listener` whenever `syncFailure` changes; gives the function that stops it. */
  onSyncFailure(listener: () => void): () => void;
}

const wait = (ms: number) => new Promise<void>((r) => setTimeout(r, ms));

export function createBankLink(deps: BankLinkDeps): BankLink {
  const call = deps.call ?? callService;
  const sleep = deps.sleep ?? wait;
  const clock = deps.now ?? nowMs;
  const p = deps.provider;
  let pending: string | null = null;
  let failure: string | null = null;
  const failureListeners = new Set<() => void>();
  const setFailure = (next: string | null) => {
    if (next === failure) return;
    failure = next;
    failureListeners.forEach((l) => l());
  };

  const note = (a: Applied) => {
    if (a.unpriced.length > 0) deps.onUnpriced?.(a.unpriced);
  };
  const exchanged = async (answer: ServiceAnswer) => note(await applyExchange(p, answer, deps.price(), nowIso()));

  async function sync(): Promise<ServiceResult> {
    const r = await call(SYNC_PATH, { localDate: today(), tzOffset: tzOffsetMinutes(new Date(clock())) });
    if (r.ok) note(await applySyncPayload(p, r.data, deps.price(), nowIso()));
    setFailure(r.ok ? null : r.error);
    return r;
  }

  return {
    pendingToken: () => pending,

    async startLinking() {
      const r = await call(LINK_TOKEN_PATH, {});
      if (!r.ok) return r;
      pending = typeof r.data.link_token === 'string' && r.data.link_token !== '' ? r.data.link_token : null;
      const url = r.data.hosted_link_url;
      if (typeof url !== 'string' || url === '') return { ok: false, error: UNAVAILABLE };
      try {
        await deps.open(url);
      } catch {
        return { ok: false, error: OPEN_FAILED };
      }
      return { ok: true };
    },

    async waitForLink(onLinked) {
      if (pending === null) return { ok: false, error: NO_LINKING };
      const token = pending;
      const deadline = clock() + LINK_WAIT_MS;
      while (clock() < deadline) {
        // a deep link took the token and finished the link meanwhile
        if (pending !== token) return { ok: true };
        const r = await call(EXCHANGE_PATH, { link_token: token });
        if (!r.ok) return r;
        if (pending !== token) return { ok: true };
        if (typeof r.data.item_id === 'string' && r.data.item_id !== '') {
          pending = null;
          await exchanged(r.data);
          onLinked?.();
          return { ok: true };
        }
        await sleep(LINK_POLL_MS);
      }
      return { ok: false, error: TIMED_OUT };
    },

    async finishFromDeepLink() {
      const token = pending;
      if (token === null) return false;
      pending = null;
      const r = await call(EXCHANGE_PATH, { link_token: token });
      if (!r.ok || typeof r.data.item_id !== 'string' || r.data.item_id === '') return false;
      await exchanged(r.data);
      return true;
    },

    sync,

    async unlink(itemId) {
      const r = await call(UNLINK_PATH, { item_id: itemId });
      if (!r.ok) return r;
      await p.plaidItems.remove(itemId);
      const remaining = (await p.plaidItems.list()).filter((it) => it.status !== 'removed');
      if (remaining.length > 0) {
        // the service no longer reports the unlinked bank's accounts, so the sync drops them
        await sync();
      } else {
        const bankMade = (await p.accounts.list()).map((a) => a.plaidAccountId).filter((id): id is string => !!id);
        if (bankMade.length > 0) await p.accounts.removeByPlaidAccountIds(bankMade);
        await p.settings.patch({ txnMode: 'manual' });
      }
      return { ok: true };
    },

    syncFailure: () => failure,

    onSyncFailure(listener) {
      failureListeners.add(listener);
      return () => failureListeners.delete(listener);
    },
  };
}
