import { afterEach, expect, it } from 'vitest';
import { followContrast, setContrastChoice } from './contrast';

/** A window whose prefers-contrast answer the test sets and changes. */
function fakeWindow(more: boolean) {
  const listeners = new Set<() => void>();
  const media = {
    get matches() {
      return more;
    },
    addEventListener: (_: string, f: () => void) => listeners.add(f),
    removeEventListener: (_: string, f: () => void) => listeners.delete(f),
  };
  const win = { document, matchMedia: () => media } as unknown as Window;
  return {
    win,
    set(v: boolean) {
      more = v;
      listeners.forEach((f) => f());
    },
    listeners,
  };
}

afterEach(() => {
  setContrastChoice(false);
  delete document.documentElement.dataset.contrast;
});

it.each([
  [false, false, undefined],
  [true, false, 'more'],
  [false, true, 'more'],
  [true, true, 'more'],
])('system asks %s, user chose %s: theme %s', (system, chosen, expected) => {
  const { win } = fakeWindow(system);
  const stop = followContrast(win);
  setContrastChoice(chosen, win);
  expect(document.documentElement.dataset.contrast).toBe(expected);
  stop();
});

it('follows the system as it changes, and stops listening when asked', () => {
  const f = fakeWindow(false);
  const stop = followContrast(f.win);
  f.set(true);
  expect(document.documentElement.dataset.contrast).toBe('more');
  f.set(false);
  expect(document.documentElement.dataset.contrast).toBeUndefined();
  stop();
  expect(f.listeners.size).toBe(0);
});
