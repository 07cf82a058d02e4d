// Giving keyboard focus back to the control that opened something (a panel, an
// inline form, a native file dialog), so that a keyboard user goes on from
// there instead of from the top of the page.
import { useEffect, useRef, useState } from 'react';

/** True when no control holds focus (it fell to the page). */
export function focusIsLost(): boolean {
  const a = document.activeElement;
  return !a || a === document.body || a === document.documentElement;
}

// WebKit does not focus a button on a mouse click, so the control last pressed
// is remembered to stand in as the opener.
let lastPressed: WeakRef<HTMLElement> | null = null;
let tracking = false;

function track(): void {
  if (tracking || typeof document === 'undefined') return;
  tracking = true;
  document.addEventListener(
    'pointerdown',
    (e) => {
      const el =
        e.target instanceof Element
          ? e.target.closest<HTMLElement>('button, a[href], input, select, textarea, [tabindex]')
          : null;
      lastPressed = el ? new WeakRef(el) : null;
    },
    true,
  );
}
track();

/** The control that is opening something now: the focused one, else the one just pressed. */
export function currentOpener(): HTMLElement | null {
  if (!focusIsLost()) return document.activeElement as HTMLElement;
  const el = lastPressed?.deref();
  return el && el.isConnected ? el : null;
}

function usable(el: HTMLElement | null | undefined): el is HTMLElement {
  return !!el && el.isConnected && !(el as HTMLButtonElement).disabled && typeof el.focus === 'function';
}

/**
 * When `open` turns false (an inline form or box closed, its opener drawn
 * again in its place), focuses `target()` unless focus has gone elsewhere.
 */
export function useFocusOnClose(open: boolean, target: () => HTMLElement | null | undefined): void {
  const was = useRef(open);
  const targetRef = useRef(target);
  targetRef.current = target;
  useEffect(() => {
    const closed = was.current && !open;
    was.current = open;
    if (!closed || !focusIsLost()) return;
    const el = targetRef.current();
    if (usable(el)) el.focus();
  }, [open]);
}

/**
 * For work that disables the control it started from while it runs (a native
 * file dialog, a save): `hold()` before, `release()` after; once the control
 * is drawn usable again it gets focus back, if focus fell to the page.
 */
export function useKeepFocus(): { hold: () => void; release: () => void } {
  const held = useRef<HTMLElement | null>(null);
  const [released, setReleased] = useState(0);
  useEffect(() => {
    const el = held.current;
    if (released === 0 || !el) return;
    held.current = null;
    if (focusIsLost() && usable(el)) el.focus();
  }, [released]);
  const api = useRef({
    hold: () => {
      held.current = currentOpener();
    },
    release: () => setReleased((n) => n + 1),
  });
  return api.current;
}
