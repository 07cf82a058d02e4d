// A figure that counts to its value on animation frames: from 0 when first
// shown, from the value on screen when it changes later.
import { useEffect, useRef, useState } from 'react';
import { usePrefersReducedMotion } from '../../features/ui';

export const COUNT_UP_MS = 650;
/** A frame may come late or not at all (a hidden window gets none): the figure is final by then. */
export const COUNT_UP_SLACK_MS = 100;

/** Ease-out cubic: progress t in [0, 1] gives 1 − (1 − t)³. */
export function easeOutCubic(t: number): number {
  const c = Math.min(1, Math.max(0, t));
  return 1 - (1 - c) ** 3;
}

export function useCountUp(target: number, durationMs = COUNT_UP_MS): number {
  const still = usePrefersReducedMotion();
  const [value, setValue] = useState(still ? target : 0);
  const shown = useRef(value);

  useEffect(() => {
    const from = shown.current;
    if (still || from === target || !Number.isFinite(target) || !Number.isFinite(from)) {
      shown.current = target;
      setValue(target);
      return;
    }
    const start = performance.now();
    let frame = 0;
    let deadline: ReturnType<typeof setTimeout> | undefined;
    const land = () => {
      cancelAnimationFrame(frame);
      clearTimeout(deadline);
      shown.current = target;
      setValue(target);
    };
    const step = () => {
      const t = (performance.now() - start) / durationMs;
      if (t >= 1) {
        land();
        return;
      }
      const v = from + (target - from) * easeOutCubic(t);
      shown.current = v;
      setValue(v);
      frame = requestAnimationFrame(step);
    };
    frame = requestAnimationFrame(step);
    deadline = setTimeout(land, durationMs + COUNT_UP_SLACK_MS);
    return () => {
      cancelAnimationFrame(frame);
      clearTimeout(deadline);
    };
  }, [target, still, durationMs]);

  return value;
}
