// Every page the app serves and the script it starts (the build writes each
// page from shell/entries/page.html). Section pages share the application entry; the
// host resolves /<key> to <key>.html.
export const SECTION_KEYS = [
  'overview',
  'bitcoin',
  'spending',
  'finances',
  'goals',
  'profile',
  'settings',
  'account',
  'support',
] as const;

export const PAGES: Record<string, string> = {
  index: 'shell/entries/root.ts',
  welcome: 'shell/entries/welcome.tsx',
  onboarding: 'shell/entries/onboarding.tsx',
  ...Object.fromEntries(SECTION_KEYS.map((k) => [k, 'shell/entries/app.tsx'])),
};
