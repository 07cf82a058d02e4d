// The page's one provider and shared data cache. Loading starts as soon as a
// page first imports this module; screens read it through ui/hooks.
import { runChange, runCreate, type ChangeResult, type CreateResult } from './change';
import { createDataCache, type CacheState } from './data-cache';
import type { NewAccount } from './provider';
import { createDefaultProvider } from './providers';
import type { Account } from './schema';

const shared = createDataCache(createDefaultProvider());

export const provider = shared.provider;
export const cache: Readonly<CacheState> = shared.cache;
export const ready: () => Promise<void> = shared.ready;
export const subscribe = shared.subscribe;

// a failed first load is reported to whoever awaits `ready`
ready().catch(() => {});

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
