// The store's own failure messages are terse and name its internals; the
// start-up failure screen says what happened in the user's words.
const KNOWN: ReadonlyArray<[prefix: string, text: string]> = [
  [
    'could not decrypt store',
    "Your data file can't be unlocked with the key kept in the system keyring. The key may have been replaced, or the file damaged or copied from another computer.",
  ],
  ['corrupt key in keychain', 'The key that unlocks your data, kept in the system keyring, is damaged.'],
  ['store file truncated', 'Your data file is incomplete: it was cut short, perhaps while being copied.'],
];

export function startupFailureText(message: string): string {
  const m = message.trim();
  return KNOWN.find(([prefix]) => m.toLowerCase().startsWith(prefix))?.[1] ?? message;
}
