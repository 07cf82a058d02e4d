// The page's one provider and shared data cache. Loading starts as soon as a
// page first imports this module; inside the desktop shell it also routes
// outbound requests through the host's HTTP facility.
import { useMemo, useReducer, useSyncExternalStore } from 'react';
import { isDesktopShell } from '../platform/bridge';
import { nativeFetch } from '../platform/http';
import { setFetchTransport, toRequestInit } from '../market/fetch';
import { accountsView, type AccountsSummary } from './accounts';
import { runChange, runCreate, type ChangeResult, type CreateResult } from './change';
import { createDataCache, type CacheState } from './data-cache';
import type { NewAccount, SaveStatus } from './provider';
import { createDefaultProvider } from './providers';
import type { Account, Document } from './schema';

if (isDesktopShell()) {
  setFetchTransport((url, init) => nativeFetch(url, toRequestInit(init)));
}

const shared = createDataCache(createDefaultProvider());

export const provider = shared.provider;
export const cache: Readonly<CacheState> = shared.cache;
export const ready: () => Promise<void> = shared.ready;
export const subscribe = shared.subscribe;

// a failed first load is reported to whoever awaits `ready`
ready().catch(() => {});

function getData(): Document {
  return cache.data;
}

/** The cache for a screen: redraws on every refresh while the screen is shown. */
export function useCache(): { loading: boolean; data: Document } {
  const data = useSyncExternalStore(subscribe, getData, getData);
  return { loading: cache.loading, data };
}

/** The accounts view: rows in display order and their totals. */
export function useAccounts(): AccountsSummary & { loading: boolean; refetch: () => void } {
  const { loading, data } = useCache();
  const [tick, refetch] = useReducer((n: number) => n + 1, 0);
  const view = useMemo(() => accountsView(data.accounts), [data.accounts, tick]);
  return { loading, ...view, refetch };
}

/** Where saving stands, for the notice that tells the user; redraws when it changes. */
export function useSaveStatus(): SaveStatus {
  return useSyncExternalStore(provider.subscribeSaveStatus, provider.saveStatus, provider.saveStatus);
}

// How screens change data.
//
// A discrete action the user confirms (saving a dialog, adding or deleting a
// record, an import, a bulk apply, a click that picks a value) goes through
// `confirmedChange` or `confirmedCreate`: the change is written to disk at once
// and the result arrives when the host has stored it, so a screen says "Saved"
// only for what is on disk. On failure the change is put back and `error`
// holds the host's message; the screen keeps what the user typed.
//
// Continuous edits (typing in a field) call the provider directly: they are
// saved 300 ms after the last of them, and a failed save is retried and shown
// by the save notice of the frame.

/** A confirmed change; `error` is null once it is stored, else the message. */
export function confirmedChange(op: () => Promise<unknown>): Promise<ChangeResult> {
  return runChange(() => provider.confirmed(op));
}

/** A confirmed creation; `id` once it is stored, else null and the message. */
export function confirmedCreate(op: () => Promise<{ id: string }>): Promise<CreateResult> {
  return runCreate(() => provider.confirmed(op));
}

export function createAccount(input: NewAccount): Promise<CreateResult> {
  return confirmedCreate(() => provider.accounts.create(input));
}

export function updateAccount(id: string, patch: Partial<Omit<Account, 'id'>>): Promise<ChangeResult> {
  return confirmedChange(() => provider.accounts.update(id, patch));
}

export function deleteAccount(id: string): Promise<ChangeResult> {
  return confirmedChange(() => provider.accounts.remove(id));
}
