// Telling friends about the app from the passport: the system's share facility
// where the web view has one, else the clipboard.
import { copyText } from '../../platform/clipboard';

export const PASSPORT_FILE_NAME = 'vantrel-passport.png';
export const ACHIEVEMENT_FILE_NAME = 'vantrel-achievement.png';
/** How long "Share with Friends" reads "Copied ✓". */
export const COPIED_MS = 1400;

export function passportShareText(site: string): string {
  return (
    'Check out Vantrel, the money app that measures your whole financial life in Bitcoin. ' +
    'Track your net worth, master your spending, and watch your savings grow in sats. ' +
    site
  );
}

export type ShareOutcome = 'shared' | 'copied' | 'failed';

/**
 * Hands `text` to the system's share facility; where there is none, or it fails
 * for a reason other than the user closing it, copies the text instead.
 */
export async function shareOrCopy(text: string): Promise<ShareOutcome | null> {
  if (typeof navigator.share === 'function') {
    try {
      await navigator.share({ text });
      return 'shared';
    } catch (e) {
      // the user closed the share sheet: nothing to say
      if (e instanceof DOMException && e.name === 'AbortError') return null;
    }
  }
  return (await copyText(text)) ? 'copied' : 'failed';
}
