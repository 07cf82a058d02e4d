// The welcome page: the start-up gate around the welcome screen. Kept apart
// from the application page so that "/welcome" does not load the frame.
import { useStartup } from '../useStartup';
import { StartupFailure } from './StartupFailure';
import { Welcome } from './Welcome';

export function WelcomePage() {
  const s = useStartup();
  return s.phase === 'failed' ? <StartupFailure message={s.message} /> : <Welcome loaded={s.phase === 'ready'} />;
}
