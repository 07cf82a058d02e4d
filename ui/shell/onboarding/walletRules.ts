// Rules of the onboarding wallet step that do not depend on the screen.

/** A balance answer that is not a number counts as nothing. */
export function balanceOf(value: unknown): number {
  const n = typeof value === 'number' ? value : Number(value);
  return Number.isFinite(n) ? n : 0;
}
