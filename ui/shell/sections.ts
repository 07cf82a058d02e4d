// The sections of the application page, their header texts and the order in
// which the navigation lists them.
import type { SectionKey } from '../features/context';
import { SECTION_KEYS } from '../pages';

export interface SectionInfo {
  title: string;
  subtitle: string;
}

/** Fixed header texts; the overview's are computed (greeting and today's date). */
export const SECTION_HEADERS: Record<Exclude<SectionKey, 'overview'>, SectionInfo> = {
  bitcoin: { title: 'Bitcoin', subtitle: 'The price, your stack, your cost basis' },
  spending: { title: 'Spending', subtitle: 'Every purchase, repriced in Bitcoin' },
  finances: { title: 'Finances', subtitle: 'Your net worth — live, in sats and BTC' },
  goals: { title: 'Goals', subtitle: 'Am I getting closer to them?' },
  profile: { title: 'Profile', subtitle: 'Your financial identity' },
  settings: { title: 'Settings', subtitle: 'Control, nothing hidden' },
  account: { title: 'Account Details', subtitle: 'Your name and email' },
  support: { title: 'Contact Support', subtitle: "We're here to keep you on course" },
};

export interface NavEntry {
  key: SectionKey;
  label: string;
}

export const SIDEBAR_MAIN: readonly NavEntry[] = [
  { key: 'overview', label: 'Overview' },
  { key: 'spending', label: 'Spending' },
  { key: 'finances', label: 'Finances' },
  { key: 'goals', label: 'Goals' },
  { key: 'bitcoin', label: 'Bitcoin' },
];

export const TAB_BAR: readonly NavEntry[] = [
  { key: 'overview', label: 'Home' },
  { key: 'spending', label: 'Spending' },
  { key: 'finances', label: 'Finances' },
  { key: 'goals', label: 'Goals' },
  { key: 'profile', label: 'Profile' },
];

/** A tab is active on its own section; "Profile" is also active on settings. */
export function isTabActive(tab: SectionKey, route: SectionKey): boolean {
  return tab === route || (tab === 'profile' && route === 'settings');
}

export function isSectionKey(s: string): s is SectionKey {
  return (SECTION_KEYS as readonly string[]).includes(s);
}
