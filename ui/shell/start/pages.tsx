// The three kinds of page: root (redirects), welcome, and the application page
// (start-up gate around the frame).
import { useEffect } from 'react';
import { cache } from '../../data/cache';
import { Frame } from '../frame/Frame';
import { rootDestination } from '../routing';
import { useStartup } from '../useStartup';
import { StartupFailure } from './StartupFailure';
import { Welcome } from './Welcome';

/** "/": waits for the first load, then replaces itself by the welcome page or the overview. */
export function RootPage() {
  const s = useStartup();
  useEffect(() => {
    if (s.phase === 'ready') window.location.replace(rootDestination(cache.data.settings.onboardingCompleted === true));
  }, [s.phase]);
  return s.phase === 'failed' ? <StartupFailure message={s.message} /> : null;
}

export function WelcomePage() {
  const s = useStartup();
  return s.phase === 'failed' ? <StartupFailure message={s.message} /> : <Welcome loaded={s.phase === 'ready'} />;
}

/** Section pages: nothing until the Document has loaded, then the frame. */
export function AppPage() {
  const s = useStartup();
  if (s.phase === 'failed') return <StartupFailure message={s.message} />;
  return s.phase === 'ready' ? <Frame /> : null;
}
