// Saving a card of the profile as a picture: one save at a time, and the line
// that says how it went.
import { useCallback, useState, type RefObject } from 'react';
import { saveElementImage } from '../../features/share';

export function useCardImage(card: RefObject<HTMLElement | null>, fileName: string) {
  const [busy, setBusy] = useState(false);
  const [report, setReport] = useState('');
  const save = useCallback(async () => {
    const element = card.current;
    if (!element || busy) return;
    setBusy(true);
    setReport('');
    try {
      setReport(await saveElementImage(element, fileName));
    } finally {
      setBusy(false);
    }
  }, [card, fileName, busy]);
  return { busy, report, setReport, save };
}
