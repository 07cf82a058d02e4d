// A stand-in for the desktop host in the browser: the page's message handler
// answers the store commands from local storage, the file dialogs with a path
// the test chose, backups as {passphrase, json} records under that path, and
// records every address handed to the opener. With it the page takes the
// desktop code paths (state-file provider, native dialogs, opener).
import type { BrowserContext, Page } from 'playwright-core';

/** Local-storage keys the stand-in keeps its state under (they survive reloads). */
export const HOST_KEYS = {
  state: 'standin.state',
  file: 'standin.file:',
  opened: 'standin.opened',
  savePath: 'standin.savePath',
  openPath: 'standin.openPath',
  openerFails: 'standin.openerFails',
  messageAnswer: 'standin.messageAnswer',
  wipeKeptAside: 'standin.wipeKeptAside',
  snapshots: 'standin.snapshots',
  snapshotProblem: 'standin.snapshotProblem',
} as const;

/** A snapshot the stand-in keeps: its time and why it was taken, and the Document envelope as text. */
export interface HostSnapshot {
  time: string;
  kind: 'auto' | 'restore' | 'bulk-edit';
  json: string;
}

export interface HostOptions {
  /** The state file's Document envelope as text, or null for a first run. */
  state?: string | null;
  version?: string;
  /** Snapshots beside the state file, any order. */
  snapshots?: HostSnapshot[];
}

function installHost(args: {
  keys: typeof HOST_KEYS;
  state: string | null;
  version: string;
  snapshots: HostSnapshot[];
}) {
  const { keys, version } = args;
  const ls = window.localStorage;
  const seeded = '__standin_seeded';
  if (!sessionStorage.getItem(seeded)) {
    sessionStorage.setItem(seeded, '1');
    if (args.state !== null) ls.setItem(keys.state, args.state);
    ls.setItem(keys.snapshots, JSON.stringify(args.snapshots));
  }
  // Snapshots as the host keeps them: newest first, counted from their Document.
  const snapshots = () =>
    (JSON.parse(ls.getItem(keys.snapshots) ?? '[]') as HostSnapshot[]).sort((a, b) => b.time.localeCompare(a.time));
  const keep = (kind: HostSnapshot['kind']) => {
    const state = ls.getItem(keys.state);
    if (state === null) return null;
    const time = new Date().toISOString();
    ls.setItem(keys.snapshots, JSON.stringify([...snapshots(), { time, kind, json: state }]));
    return time;
  };
  const counted = (json: string) => {
    try {
      return (JSON.parse(json) as { data: { transactions: unknown[] } }).data.transactions.length;
    } catch {
      return null; // opens, but holds no transactions list
    }
  };
  const ok = (v: unknown) => ({ ok: v });
  const err = (m: string) => ({ err: m });
  const handlers: Record<string, (a: Record<string, unknown>) => unknown> = {
    store_load: () => ok(ls.getItem(keys.state)),
    store_save: (a) => {
      ls.setItem(keys.state, String(a.json));
      return ok(null);
    },
    // the answer names where an unreadable state file was kept, if one was
    store_wipe: () => {
      ls.removeItem(keys.state);
      return ok(ls.getItem(keys.wipeKeptAside));
    },
    'dialog:save': () => ok(ls.getItem(keys.savePath)),
    'dialog:open': () => ok(ls.getItem(keys.openPath)),
    'dialog:message': () => ok(Number(ls.getItem(keys.messageAnswer) ?? '1')),
    backup_export: (a) => {
      const passphrase = String(a.passphrase);
      if (passphrase.length < 8) return err('Passphrase must be at least 8 characters.');
      ls.setItem(keys.file + String(a.path), JSON.stringify({ passphrase, json: String(a.json) }));
      return ok(null);
    },
    backup_import: (a) => {
      const text = ls.getItem(keys.file + String(a.path));
      if (text === null) return err(`Failed to open ${String(a.path)}: No such file or directory`);
      const file = JSON.parse(text) as { passphrase: string; json: string };
      return file.passphrase === a.passphrase ? ok(file.json) : err('Wrong passphrase (or the file is corrupted).');
    },
    'opener:open_url': (a) => {
      const failure = ls.getItem(keys.openerFails);
      if (failure) return err(failure);
      const list = JSON.parse(ls.getItem(keys.opened) ?? '[]') as string[];
      ls.setItem(keys.opened, JSON.stringify([...list, String(a.url)]));
      return ok(null);
    },
    snapshot_list: (a) =>
      ok({
        snapshots: snapshots().map((x) => ({
          id: x.time,
          time: x.time,
          size: x.json.length + 28,
          kind: x.kind,
          readable: true,
          transactions: a.count === false ? null : counted(x.json),
        })),
        problem: ls.getItem(keys.snapshotProblem),
      }),
    snapshot_take: (a) => {
      keep(a.reason as HostSnapshot['kind']);
      return ok(null);
    },
    snapshot_restore: (a) => {
      const chosen = snapshots().find((x) => x.time === a.id);
      if (!chosen) return err(`There is no snapshot ${String(a.id)}.`);
      keep('restore');
      return ok(chosen.json);
    },
    'app:version': () => ok(version),
  };
  (window as unknown as { webkit: unknown }).webkit = {
    messageHandlers: {
      vantrel: {
        postMessage: async ({ cmd, args: a }: { cmd: string; args: Record<string, unknown> }) =>
          (handlers[cmd] ?? (() => err(`${cmd} is not available in the host stand-in`)))(a ?? {}),
      },
    },
  };
}

/** Installs the stand-in in every page of the context (before any page script). */
export async function useHostStandIn(context: BrowserContext, opts: HostOptions = {}): Promise<void> {
  await context.addInitScript(installHost, {
    keys: HOST_KEYS,
    state: opts.state ?? null,
    version: opts.version ?? '0.6.2',
    snapshots: opts.snapshots ?? [],
  });
}

/** Sets what the stand-in's next dialogs and opener calls answer. */
export async function hostAnswers(
  page: Page,
  answers: {
    savePath?: string | null;
    openPath?: string | null;
    openerFails?: string | null;
    wipeKeptAside?: string | null;
  },
) {
  await page.evaluate(
    ([keys, a]) => {
      const set = (k: string, v: string | null | undefined) => {
        if (v === undefined) return;
        if (v === null) localStorage.removeItem(k);
        else localStorage.setItem(k, v);
      };
      set(keys.savePath, a.savePath);
      set(keys.openPath, a.openPath);
      set(keys.openerFails, a.openerFails);
      set(keys.wipeKeptAside, a.wipeKeptAside);
    },
    [HOST_KEYS, answers] as const,
  );
}

/** The addresses handed to the opener so far. */
export function openedUrls(page: Page): Promise<string[]> {
  return page.evaluate((k) => JSON.parse(localStorage.getItem(k) ?? '[]') as string[], HOST_KEYS.opened);
}

/** The Document as the stand-in's state file holds it. */
export function hostDocument<T = Record<string, unknown>>(page: Page): Promise<T | null> {
  return page.evaluate((k) => {
    const t = localStorage.getItem(k);
    return t ? (JSON.parse(t) as { data: unknown }).data : null;
  }, HOST_KEYS.state) as Promise<T | null>;
}

/** The snapshots the stand-in holds, newest first. */
export function hostSnapshots(page: Page): Promise<HostSnapshot[]> {
  return page.evaluate(
    (k) => (JSON.parse(localStorage.getItem(k) ?? '[]') as HostSnapshot[]).sort((a, b) => b.time.localeCompare(a.time)),
    HOST_KEYS.snapshots,
  );
}
