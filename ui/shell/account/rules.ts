// Account details: when changes can be saved, how a save turns out, and the
// typed confirmation of deleting everything.
import type { ChangeResult } from '../../data/change';

export const EMAIL_NOT_USED = 'Email is not used in the desktop app';
export const SAVE_FAILED = "Couldn't save changes.";
export const ERASE_FAILED = "Couldn't erase data.";
export const DELETE_WORD = 'DELETE';

export interface AccountFields {
  name: string;
  email: string;
}

/** Something to save: the trimmed name or e-mail differs from what the screen started with. */
export function hasChanges(start: AccountFields, now: AccountFields): boolean {
  return now.name.trim() !== start.name.trim() || now.email.trim() !== start.email.trim();
}

/** The typed confirmation: "DELETE" exactly, blanks around it allowed. */
export function deleteConfirmed(text: string): boolean {
  return text.trim() === DELETE_WORD;
}

export interface SaveOutcome {
  /** Notes in the positive colour, joined by blanks. */
  notes: string[];
  failure: string | null;
  /** The name now stored, when it changed. */
  savedName: string | null;
}

/**
 * Stores a changed name first; an e-mail change is then refused. A name saved
 * before the e-mail refusal stays saved.
 */
export async function saveAccount(
  start: AccountFields,
  now: AccountFields,
  storeName: (name: string) => Promise<ChangeResult>,
): Promise<SaveOutcome> {
  const out: SaveOutcome = { notes: [], failure: null, savedName: null };
  const name = now.name.trim();
  if (name !== start.name.trim()) {
    const r = await storeName(name);
    if (r.error !== null) return { ...out, failure: r.error.trim() ? `Name: ${r.error}` : SAVE_FAILED };
    out.savedName = name;
    out.notes.push('Name updated.');
  }
  if (now.email.trim() !== start.email.trim()) out.failure = `Email: ${EMAIL_NOT_USED}`;
  return out;
}
