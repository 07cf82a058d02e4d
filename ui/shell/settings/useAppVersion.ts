// The application version as the host reports it; null outside the desktop app
// or until it is known.
import { useEffect, useState } from 'react';
import { isDesktopShell } from '../../platform/bridge';
import { getVersion } from '../../platform/app';

let known: string | null = null;

export function useAppVersion(): string | null {
  const [version, setVersion] = useState(known);
  useEffect(() => {
    if (known || !isDesktopShell()) return;
    let live = true;
    getVersion().then((v) => {
      known = typeof v === 'string' && v ? v : null;
      if (live) setVersion(known);
    }, () => {});
    return () => { live = false; };
  }, []);
  return version;
}
