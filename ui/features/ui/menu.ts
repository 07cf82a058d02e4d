// Behaviour shared by pop-up menus: a press outside, focus moving out or Escape closes them, the
// first entry takes focus on opening, and the arrow keys move between entries.
import { useEffect, useLayoutEffect, useRef, type KeyboardEvent as ReactKeyboardEvent, type RefObject } from 'react';

const ITEM = '[role="menuitem"]:not([disabled])';

/**
 * While mounted: focuses the menu's first entry, and closes on a press outside
 * the menu and its button, when focus moves elsewhere (Tab out of it), or on Escape. When the menu goes while focus is in
 * it (Escape, a chosen entry), focus goes back to the button instead of the page.
 */
export function useMenuDismiss(
  menu: RefObject<HTMLElement | null>,
  anchor: RefObject<HTMLElement | null>,
  onClose: () => void,
): void {
  const close = useRef(onClose);
  close.current = onClose;
  useEffect(() => {
    menu.current?.querySelector<HTMLElement>(ITEM)?.focus();
    const onDown = (e: MouseEvent) => {
      const t = e.target as Node;
      if (menu.current?.contains(t) || anchor.current?.contains(t)) return;
      close.current();
    };
    const onKey = (e: KeyboardEvent) => {
      if (e.key === 'Escape') close.current();
    };
    const onFocusIn = (e: FocusEvent) => {
      const t = e.target as Node;
      if (menu.current?.contains(t) || anchor.current?.contains(t)) return;
      close.current();
    };
    document.addEventListener('mousedown', onDown);
    document.addEventListener('keydown', onKey);
    document.addEventListener('focusin', onFocusIn);
    return () => {
      document.removeEventListener('mousedown', onDown);
      document.removeEventListener('keydown', onKey);
      document.removeEventListener('focusin', onFocusIn);
    };
  }, [menu, anchor]);
  // a layout clean-up runs while the menu is still in the page
  useLayoutEffect(
    () => () => {
      if (menu.current?.contains(document.activeElement)) anchor.current?.focus();
    },
    [menu, anchor],
  );
}

/** Arrow keys, Home and End move focus between the entries of `root`. */
export function moveMenuFocus(e: ReactKeyboardEvent, root: HTMLElement | null): void {
  const keys = ['ArrowDown', 'ArrowUp', 'Home', 'End'];
  if (!root || !keys.includes(e.key)) return;
  e.preventDefault();
  const items = Array.from(root.querySelectorAll<HTMLElement>(ITEM));
  if (items.length === 0) return;
  const i = items.indexOf(document.activeElement as HTMLElement);
  const next =
    e.key === 'Home'
      ? 0
      : e.key === 'End'
        ? items.length - 1
        : (i + (e.key === 'ArrowDown' ? 1 : items.length - 1)) % items.length;
  items[next]?.focus();
}
