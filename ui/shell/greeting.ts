// The overview's header: a greeting by the local hour and today's long date.

export function greeting(at: Date): string {
  const h = at.getHours();
  if (h < 12) return 'Good morning';
  if (h < 18) return 'Good afternoon';
  return 'Good evening';
}

/** "Good evening, Ada", or the greeting alone when there is no name. */
export function overviewTitle(at: Date, displayName: string): string {
  const name = displayName.trim();
  return name ? `${greeting(at)}, ${name}` : greeting(at);
}
