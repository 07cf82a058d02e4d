// Opening outside addresses (the product's web pages, a new mail message) with
// the system's handlers.
import { isDesktopShell } from '../platform/bridge';
import { openUrl } from '../platform/opener';

/**
 * Opens an http, https or mailto address in the system browser or mail
 * program. Inside the desktop app it fails with the host's message when no
 * program takes the address; in a plain browser the browser handles it.
 */
export async function openExternal(url: string): Promise<void> {
  if (isDesktopShell()) return openUrl(url);
  if (url.startsWith('mailto:')) window.location.href = url;
  else window.open(url, '_blank', 'noopener,noreferrer');
}
