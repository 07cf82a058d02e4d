import { describe, expect, it } from 'vitest';
import { matchSection, rootDestination } from './routing';
import { isTabActive } from './sections';

describe('matchSection', () => {
  it.each([
    ['/overview', 'overview', null],
    ['/settings', 'settings', null],
    ['/support/', 'support', null],
    // further segments after a key keep that section and the path as it is
    ['/settings/more/segments', 'settings', null],
    // keys are matched exactly: other case, unknown, root and malformed paths go to the overview
    ['/Settings', 'overview', '/overview'],
    ['/SPENDING', 'overview', '/overview'],
    ['/nowhere', 'overview', '/overview'],
    ['/', 'overview', '/overview'],
    ['', 'overview', '/overview'],
    ['/%E0%A4%A', 'overview', '/overview'],
    ['/welcome', 'overview', '/overview'],
  ])('%j shows %s (replace: %j)', (path, section, replaceWith) => {
    expect(matchSection(path)).toEqual({ section, replaceWith });
  });
});

describe('rootDestination', () => {
  it('sends a first run to the welcome page and a finished onboarding to the overview', () => {
    expect(rootDestination(false)).toBe('/welcome');
    expect(rootDestination(true)).toBe('/overview');
  });
});

describe('tab bar marks', () => {
  it('marks Profile on settings as well as on profile, and no other tab there', () => {
    expect(isTabActive('profile', 'settings')).toBe(true);
    expect(isTabActive('profile', 'profile')).toBe(true);
    expect(isTabActive('overview', 'settings')).toBe(false);
    expect(isTabActive('spending', 'profile')).toBe(false);
  });
});
