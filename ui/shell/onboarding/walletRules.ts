// Rules of the onboarding wallet step that do not depend on the screen.

export function errorText(e: unknown): string {
  const m = e instanceof Error ? e.message : typeof e === 'string' ? e : '';
  return m || 'Something went wrong.';
}

/** A balance answer that is not a number counts as nothing. */
export function balanceOf(value: unknown): number {
  const n = typeof value === 'number' ? value : Number(value);
  return Number.isFinite(n) ? n : 0;
}
