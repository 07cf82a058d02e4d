// Texts of the profile: member since, achievement tiles, the passport theme.
import { fmtShortDate, fmtShortMonthYear } from '../../data/dates';

export const PASSPORT_THEME_KEY = 'vantrel_passport_theme';
export type PassportTheme = 'light' | 'dark';

/** "Dec 2026" in US English, or "—" when the creation time is unknown. */
export function memberSinceText(createdAt: string | null | undefined): string {
  return (createdAt && fmtShortMonthYear(createdAt)) || '—';
}

/** "Unlocked Mar 5", or "Unlocked" when the stored time does not read as a date. */
export function unlockedText(unlockedAt: string | null | undefined): string {
  const day = unlockedAt ? fmtShortDate(unlockedAt) : '';
  return day ? `Unlocked ${day}` : 'Unlocked';
}

export function readPassportTheme(storage: Storage | undefined): PassportTheme {
  try {
    return storage?.getItem(PASSPORT_THEME_KEY) === 'dark' ? 'dark' : 'light';
  } catch {
    return 'light';
  }
}

export function writePassportTheme(storage: Storage | undefined, theme: PassportTheme): void {
  try {
    storage?.setItem(PASSPORT_THEME_KEY, theme);
  } catch {
    // the theme still changes for this visit
  }
}
