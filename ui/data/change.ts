// Change wrappers: screens change data through these, which never fail; a
// failure comes back as the `error` text.
import { errorMessage } from '../platform/bridge';

export interface ChangeResult {
  error: string | null;
}

export interface CreateResult extends ChangeResult {
  id: string | null;
}

/** The text of any failure: an Error's message, or the value itself as text. */
export function errorText(e: unknown): string {
  return errorMessage(e);
}

/** The failure as the user reads it: its text, or the generic one when it carries none. */
export function failureText(e: unknown): string {
  const msg = e === undefined || e === null ? '' : errorText(e);
  return msg.trim() ? msg : 'Something went wrong.';
}

export async function runChange(op: () => Promise<unknown>): Promise<ChangeResult> {
  try {
    await op();
    return { error: null };
  } catch (e) {
    return { error: errorText(e) };
  }
}

export async function runCreate(op: () => Promise<{ id: string }>): Promise<CreateResult> {
  try {
    const rec = await op();
    return { id: rec.id, error: null };
  } catch (e) {
    return { id: null, error: errorText(e) };
  }
}
