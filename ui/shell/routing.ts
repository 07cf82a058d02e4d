// Which section a location shows, and where the root page sends the user.
import type { SectionKey } from '../features/context';
import { isSectionKey } from './sections';

export interface RouteMatch {
  section: SectionKey;
  /** Path to put in place of the current one (no reload, no history entry), or null. */
  replaceWith: string | null;
}

/**
 * The first path segment picks the section when it is exactly a section key
 * (lower case); further segments are ignored. Anything else shows the overview
 * and the location becomes "/overview".
 */
export function matchSection(pathname: string): RouteMatch {
  const first = pathname.split('/').filter((s) => s !== '')[0] ?? '';
  let seg = first;
  try {
    seg = decodeURIComponent(first);
  } catch {
    // a malformed escape is simply not a section key
  }
  if (isSectionKey(seg)) return { section: seg, replaceWith: null };
  return { section: 'overview', replaceWith: '/overview' };
}

/** The root page's destination once the Document has loaded. */
export function rootDestination(onboardingCompleted: boolean): '/welcome' | '/overview' {
  return onboardingCompleted ? '/overview' : '/welcome';
}
