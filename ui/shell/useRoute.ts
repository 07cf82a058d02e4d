// The current section, kept in step with the location: `go` adds a history
// entry without reloading, Back and Forward move between sections.
import { useCallback, useEffect, useState } from 'react';
import type { SectionKey } from '../features/context';
import { matchSection } from './routing';

function fromLocation(): SectionKey {
  const m = matchSection(window.location.pathname);
  if (m.replaceWith) window.history.replaceState(window.history.state, '', m.replaceWith);
  return m.section;
}

export function useRoute(onChange?: () => void): [SectionKey, (s: SectionKey) => void] {
  const [route, setRoute] = useState<SectionKey>(fromLocation);

  useEffect(() => {
    const onPop = () => setRoute(fromLocation());
    window.addEventListener('popstate', onPop);
    return () => window.removeEventListener('popstate', onPop);
  }, []);

  const go = useCallback(
    (section: SectionKey) => {
      // Choosing the section already shown adds no history entry of its own.
      if (window.location.pathname !== `/${section}`) window.history.pushState(null, '', `/${section}`);
      setRoute(section);
      onChange?.();
    },
    [onChange],
  );

  return [route, go];
}
