// Saving a drawn card: through the host's save dialog in the desktop app, the
// browser's download elsewhere. Only a file that was written is reported saved.
import { downloadBlob } from '../../platform/download';

export type ImageSave =
  | { saved: true }
  /** The user cancelled the save dialog: nothing was written. */
  | { saved: false; error: null }
  | { saved: false; error: string };

export async function saveImage(name: string, png: Blob): Promise<ImageSave> {
  try {
    const outcome = await downloadBlob(name, png);
    return outcome.status === 'saved' ? { saved: true } : { saved: false, error: null };
  } catch (e) {
    return { saved: false, error: e instanceof Error ? e.message : String(e) };
  }
}

export function saveFailedText(error: string): string {
  return `Couldn’t save the image: ${error}`;
}
