// The first load of the page's data cache, as a state screens can draw.
import { useEffect, useState } from 'react';
import { ready } from '../data/cache';
import { failureText } from '../data/change';

export type StartupState = { phase: 'loading' } | { phase: 'ready' } | { phase: 'failed'; message: string };

export function useStartup(): StartupState {
  const [state, setState] = useState<StartupState>({ phase: 'loading' });
  useEffect(() => {
    let live = true;
    ready().then(
      () => {
        if (live) setState({ phase: 'ready' });
      },
      (e: unknown) => {
        if (live) setState({ phase: 'failed', message: failureText(e) });
      },
    );
    return () => {
      live = false;
    };
  }, []);
  return state;
}
