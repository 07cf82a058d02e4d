// Erase & start over: asked in the system's warning box, then the provider's
// wipe and the onboarding page.
import { provider } from '../data/cache';
import type { WipeResult } from '../data/provider';
import { confirm } from '../platform/dialog';
import { isDesktopShell } from '../platform/bridge';

export const ERASE_TITLE = 'Erase everything and start over?';
export const ERASE_TEXT =
  'This permanently deletes ALL Vantrel data on this computer — transactions, goals and wallet. It cannot be undone.'
  + '\n\nBack up first if you might want this data again.';

/** Asks through the system's warning box; the browser's own box outside the desktop app. */
export async function confirmErase(): Promise<boolean> {
  if (!isDesktopShell()) return window.confirm(`${ERASE_TITLE}\n\n${ERASE_TEXT}`);
  return confirm(ERASE_TEXT, {
    title: ERASE_TITLE, kind: 'warning', okLabel: 'Erase everything', cancelLabel: 'Cancel',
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
