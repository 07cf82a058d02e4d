// Checking for updates: from the settings row with progress, and once per page
// load at launch, asking first and staying silent on every failure.
import { errorMessage } from '../../platform/native';
import { relaunch } from '../../platform/process';
import { check, type DownloadEvent } from '../../platform/updater';

export type UpdateResult =
  | { status: 'current' }
  | { status: 'installed'; version: string }
  /** `manual`: this copy cannot update itself; the message says where to update it. */
  | { status: 'error'; message: string; manual?: true };

export const LAUNCH_CHECK_DELAY_MS = 4000;

/** The question asked at launch before an update is installed. */
export function launchPrompt(version: string): string {
  return `Vantrel ${version} is available.\n\nInstall now? The app will restart when it's done.`;
}

/**
 * Checks for a newer release and, when there is one, downloads and installs
 * it, then restarts the app. `onProgress` gets the whole percentage received,
 * or null while the size is not known.
 */
export async function checkForUpdates(onProgress: (percent: number | null) => void): Promise<UpdateResult> {
  try {
    const update = await check();
    if (!update) return { status: 'current' };
    // Nothing is downloaded that this copy could not install; the message
    // says which version is out and where to get it.
    if (update.cannotInstall) {
      return {
        status: 'error',
        message: `Vantrel ${update.version} is available. ${update.cannotInstall}`,
        manual: true,
      };
    }
    let total: number | null = null;
    let received = 0;
    await update.downloadAndInstall((e: DownloadEvent) => {
      if (e.event === 'Started') {
        total = e.data.contentLength ?? null;
      } else if (e.event === 'Progress') {
        received += e.data.chunkLength;
        onProgress(total ? Math.round((received / total) * 100) : null);
      }
    });
    await relaunch();
    return { status: 'installed', version: update.version };
  } catch (e) {
    return { status: 'error', message: errorMessage(e) };
  }
}

let launchCheckStarted = false;

/**
 * The launch check: at most once per page load, `delay` ms after it is called.
 * When a newer release can be installed here it asks the user, and on yes
 * installs it and restarts. Nothing is shown or logged when anything fails.
 */
export async function checkForUpdatesOnLaunch(delay: number = LAUNCH_CHECK_DELAY_MS): Promise<void> {
  if (launchCheckStarted) return;
  launchCheckStarted = true;
  try {
    await new Promise((resolve) => setTimeout(resolve, delay));
    const update = await check();
    // A copy that cannot install it asks nothing; its settings row says where to update.
    if (!update || update.cannotInstall) return;
    if (!window.confirm(launchPrompt(update.version))) return;
    await update.downloadAndInstall();
    await relaunch();
  } catch {
    // silent by design: the settings row is where failures are shown
  }
}
