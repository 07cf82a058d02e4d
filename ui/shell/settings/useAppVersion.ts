// The application version as the host reports it; null outside the desktop app
// or when the host gives none.
import { useEffect, useState } from 'react';
import { isDesktopShell } from '../../platform/bridge';
import { getVersion } from '../../platform/app';

let asked: Promise<string | null> | null = null;
let known: string | null = null;

/** Asks the host once per page; a failed answer is asked again next time. */
export function appVersion(): Promise<string | null> {
  if (!isDesktopShell()) return Promise.resolve(null);
  asked ??= getVersion().then(
    (v) => (known = typeof v === 'string' && v ? v : null),
    () => {
      asked = null;
      return null;
    },
  );
  return asked;
}

export function useAppVersion(): string | null {
  const [version, setVersion] = useState(known);
  useEffect(() => {
    let live = true;
    void appVersion().then((v) => {
      if (live) setVersion(v);
    });
    return () => {
      live = false;
    };
  }, []);
  return version;
}
