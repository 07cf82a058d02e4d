// The application page: the start-up gate around the frame. The welcome page
// (WelcomePage.tsx) lives apart so that it does not load the frame; the root
// page (entries/root.ts) loads it while the Document is read.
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
