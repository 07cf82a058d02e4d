// A settings text typed in a field and stored on Save or Enter once it reads
// right; what it stores is the parsed form, which the field then shows.
import { useState } from 'react';
import { confirmedChange, provider } from '../../data/cache';
import { useFlash } from '../useFlash';
import { ENDPOINT_SAVED_MS } from './rules';

export type Parsed = { ok: true; value: string | null } | { ok: false; message: string };

export function useSettingText(
  stored: string | null,
  key: string,
  parse: (text: string) => Parsed,
  applied?: (value: string | null) => void,
) {
  const [text, setText] = useState(stored ?? '');
  const [busy, setBusy] = useState(false);
  const [saved, showSaved] = useFlash(ENDPOINT_SAVED_MS);
  const [error, setError] = useState<string | null>(null);

  /** Stores the typed text; the stored value, or null as the answer when nothing was stored. */
  const commit = async (): Promise<{ value: string | null } | null> => {
    const p = parse(text);
    if (!p.ok) {
      setError(p.message);
      return null;
    }
    setBusy(true);
    setError(null);
    const r = await confirmedChange(() => provider.settings.patch({ [key]: p.value }));
    setBusy(false);
    if (r.error !== null) {
      setError(r.error || 'Something went wrong.');
      return null;
    }
    applied?.(p.value);
    setText(p.value ?? '');
    showSaved();
    return { value: p.value };
  };

  const change = (t: string) => {
    setText(t);
    setError(null);
  };

  return { text, change, busy, saved, error, commit };
}
