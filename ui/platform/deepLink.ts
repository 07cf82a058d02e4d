// Links of the app's own scheme ("vantrel:") that the app is opened with. The
// host passes them as data only; each consumer tests the URL texts against its
// own pattern. Only inside the desktop shell.
import { listen, type UnlistenFn } from './events';
import { invoke, isDesktopShell } from './native';

/** The host event carrying a list of newly opened link texts. */
export const NEW_LINKS_EVENT = 'deep-link:new-url';

/** The links the app was started with, or null when there were none. */
export function getCurrent(): Promise<string[] | null> {
  return invoke<string[] | null>('deep-link:get_current');
}

/**
 * Calls `handler` with the link texts each time the running app is opened
 * with links (a second start hands them over). Resolves with the function that
 * unsubscribes; rejects outside the desktop shell.
 */
export async function onOpenUrl(handler: (urls: string[]) => void): Promise<UnlistenFn> {
  if (!isDesktopShell()) throw 'Deep links are only available in the desktop app';
  return listen<unknown>(NEW_LINKS_EVENT, ({ payload }) => {
    const urls = Array.isArray(payload) ? payload.filter((u): u is string => typeof u === 'string') : [];
    if (urls.length) handler(urls);
  });
}
