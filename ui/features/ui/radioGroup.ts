// Buttons drawn as a set of choices behave as a radio group: one stop in the
// Tab order (the chosen one, or the first while none is), and the arrow keys
// move the choice, wrapping at the ends, as native radio buttons do.
import type { KeyboardEvent } from 'react';

const STEP: Record<string, 1 | -1> = { ArrowDown: 1, ArrowRight: 1, ArrowUp: -1, ArrowLeft: -1 };

/** tabIndex of the choice at `index` in a group of `choices` where `chosen` is the chosen one's index (-1: none). */
export function radioTabIndex(index: number, chosen: number): 0 | -1 {
  return index === (chosen < 0 ? 0 : chosen) ? 0 : -1;
}

/** The group's keydown: moves focus and the choice along its own radios (not those of a group inside it). */
export function onRadioGroupKey(e: KeyboardEvent<HTMLElement>): void {
  const group = e.currentTarget;
  const radios = Array.from(group.querySelectorAll<HTMLElement>('[role="radio"]')).filter(
    (r) =>
      r.closest('[role="radiogroup"]') === group &&
      !r.hasAttribute('disabled') &&
      r.getAttribute('aria-disabled') !== 'true',
  );
  const at = radios.indexOf(e.target as HTMLElement);
  if (at < 0 || radios.length === 0) return;
  const step = Object.hasOwn(STEP, e.key) ? STEP[e.key] : undefined;
  let next: number;
  if (step !== undefined) next = (at + step + radios.length) % radios.length;
  else if (e.key === 'Home') next = 0;
  else if (e.key === 'End') next = radios.length - 1;
  else return;
  const radio = radios[next];
  if (!radio) return;
  e.preventDefault();
  radio.focus();
  if (radio.getAttribute('aria-checked') !== 'true') radio.click();
}
