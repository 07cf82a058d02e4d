// The timer of a message that goes by itself: it stands still while the
// message holds the pointer or the keyboard focus, so nobody loses it while
// reading or reaching for its button, and runs on with the time that was left.
import { useEffect, useRef, type FocusEvent } from 'react';

export interface PauseHandlers {
  onMouseEnter: () => void;
  onMouseLeave: () => void;
  onFocus: () => void;
  onBlur: (e: FocusEvent<HTMLElement>) => void;
}

/** Calls `onDone` after `ms` of running time while `running`; spread the handlers on the message. */
export function usePausableTimer(ms: number, onDone: () => void, running = true): PauseHandlers {
  const doneRef = useRef(onDone);
  doneRef.current = onDone;
  const state = useRef({
    left: ms,
    since: 0,
    timer: undefined as ReturnType<typeof setTimeout> | undefined,
    hover: false,
    focus: false,
  });

  const stop = () => {
    const s = state.current;
    if (s.timer === undefined) return;
    clearTimeout(s.timer);
    s.timer = undefined;
    s.left = Math.max(0, s.left - (Date.now() - s.since));
  };
  const start = () => {
    const s = state.current;
    if (s.timer !== undefined || s.hover || s.focus) return;
    s.since = Date.now();
    s.timer = setTimeout(() => {
      s.timer = undefined;
      doneRef.current();
    }, s.left);
  };
  const startRef = useRef(start);
  startRef.current = start;

  useEffect(() => {
    if (!running) return;
    state.current.left = ms;
    startRef.current();
    return stop;
  }, [ms, running]);

  const runningRef = useRef(running);
  runningRef.current = running;
  const set = (key: 'hover' | 'focus', on: boolean) => {
    state.current[key] = on;
    if (on) stop();
    else if (runningRef.current) start();
  };
  return {
    onMouseEnter: () => set('hover', true),
    onMouseLeave: () => set('hover', false),
    onFocus: () => set('focus', true),
    onBlur: (e) => {
      if (!e.currentTarget.contains(e.relatedTarget as Node | null)) set('focus', false);
    },
  };
}
