// Erase & start over: asked in the system's warning box, then the provider's
// wipe and the onboarding page.
import { useState } from 'react';
import { provider } from '../data/cache';
import { failureText } from '../data/change';
import type { WipeResult } from '../data/provider';
import { confirm } from '../platform/dialog';
import { isDesktopShell } from '../platform/bridge';

export const ERASE_TITLE = 'Erase everything and start over?';
export const ERASE_TEXT =
  'This permanently deletes ALL Vantrel data on this computer — transactions, goals and wallet, and the automatic ' +
  'snapshots of them. It cannot be undone.' +
  '\n\nBack up first if you might want this data again.';

/** Asks through the system's warning box; the browser's own box outside the desktop app. */
export async function confirmErase(): Promise<boolean> {
  if (!isDesktopShell()) return window.confirm(`${ERASE_TITLE}\n\n${ERASE_TEXT}`);
  return confirm(ERASE_TEXT, {
    title: ERASE_TITLE,
    kind: 'warning',
    okLabel: 'Erase everything',
    cancelLabel: 'Cancel',
  });
}

/**
 * Wipes the Document, its stored copy and key; fails with the provider's
 * message. A stored copy that could not be opened is kept aside instead of
 * deleted: `keptAside` says where.
 */
export function eraseAll(): Promise<WipeResult> {
  return provider.wipe();
}

/**
 * "Erase & Start Over" for a screen: asks, wipes and opens onboarding, or,
 * when an unreadable data file was kept aside, hands its path to `onKeptAside`.
 * A refusal leaves everything as it was; a failure is kept in `error`.
 */
export function useEraseAndStartOver(onKeptAside: (path: string) => void): {
  erasing: boolean;
  error: string | null;
  erase: () => Promise<void>;
} {
  const [erasing, setErasing] = useState(false);
  const [error, setError] = useState<string | null>(null);
  const erase = async () => {
    setError(null);
    let ok: boolean;
    try {
      ok = await confirmErase();
    } catch (e) {
      setError(failureText(e));
      return;
    }
    if (!ok) return;
    setErasing(true);
    try {
      const { keptAside } = await eraseAll();
      if (keptAside) onKeptAside(keptAside);
      else window.location.assign('/onboarding');
    } catch (e) {
      setError(failureText(e));
      setErasing(false);
    }
  };
  return { erasing, error, erase };
}
