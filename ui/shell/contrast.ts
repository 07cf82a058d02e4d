// The more-contrast theme: on while the system asks for more contrast (the
// media query; WebKitGTK answers it from the desktop's high-contrast theme) or
// while the user has turned on "Increase contrast" in settings. The theme
// itself is the variable set under :root[data-contrast="more"].

const QUERY = '(prefers-contrast: more)';

let chosen = false;

/** Whether the system asks for more contrast right now. */
export function systemWantsMoreContrast(win: Window = window): boolean {
  return win.matchMedia?.(QUERY).matches ?? false;
}

function apply(win: Window): void {
  const root = win.document.documentElement;
  if (chosen || systemWantsMoreContrast(win)) root.dataset.contrast = 'more';
  else delete root.dataset.contrast;
}

/** Follows the system's wish from now on (every page calls this once at start). */
export function followContrast(win: Window = window): () => void {
  const media = win.matchMedia?.(QUERY);
  const onChange = () => apply(win);
  media?.addEventListener?.('change', onChange);
  apply(win);
  return () => media?.removeEventListener?.('change', onChange);
}

/** The user's own choice from settings; the system's wish still holds when it is off. */
export function setContrastChoice(on: boolean, win: Window = window): void {
  chosen = on;
  apply(win);
}
