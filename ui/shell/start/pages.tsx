// The application page: the start-up gate around the frame. The root page
// (entries/root.ts) and the welcome page (WelcomePage.tsx) live apart so that
// neither loads the frame.
import { useEffect } from 'react';
import { Frame } from '../frame/Frame';
import { useLaunchUpdateCheck } from '../updates';
import { useStartup } from '../useStartup';
import { StartupFailure } from './StartupFailure';

/** Section pages: nothing until the Document has loaded, then the frame (and the launch update check). */
export function AppPage() {
  const s = useStartup();
  useLaunchUpdateCheck(s.phase === 'ready');
  useEffect(() => {
    // benchmarks time a launch up to the first frame drawn with the Document
    if (s.phase === 'ready') globalThis.performance?.mark?.('vantrel:frame-drawn');
  }, [s.phase]);
  if (s.phase === 'failed') return <StartupFailure message={s.message} />;
  return s.phase === 'ready' ? <Frame /> : null;
}
