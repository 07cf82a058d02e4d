// The welcome page and the application page (start-up gate around the frame);
// the root page needs no React and lives in entries/root.ts.
import { Frame } from '../frame/Frame';
import { useStartup } from '../useStartup';
import { StartupFailure } from './StartupFailure';
import { Welcome } from './Welcome';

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
