// State and actions of the wallet dialog. A generation counter makes a
// superseded preview harmless: its progress and outcome are dropped while its
// requests run on in the background.
import { useCallback, useEffect, useRef, useState } from 'react';
import { failureText } from '../../data/change';
import type { WalletMode } from '../../data/schema';
import {
  INVALID_AMOUNT_ERROR,
  SCAN_FURTHER_GAP,
  XPUB_DIALOG_MESSAGES,
  type ProgressCallback,
  type ScanPosition,
} from '../../wallet';
import { sanitizeAmountInput } from '../../market/currency';
import { previewXpub, walletDisconnect, walletGap, walletSetGap, walletSync } from './operations';
import { CLOSE_AFTER_SUCCESS_MS, amountFieldText, balanceOf, checkWalletKey, parseBtcInput } from './rules';
import { useSlowNotice } from './useSlowNotice';

export type Tab = 'xpub' | 'manual';
export type Status = 'idle' | 'previewing' | 'syncing' | 'done' | 'error';
export type Screen = 'wallet' | 'input' | 'previewing' | 'confirm';

export interface WalletDialogInput {
  open: boolean;
  hasWallet: boolean;
  mode: WalletMode;
  balanceBtc: number;
  /** Tells the screens that the stored data changed. */
  onChanged: () => void;
  onClose: () => void;
}

interface Preview {
  xpub: string;
  balance: number;
}

export function useWalletDialog({ open, hasWallet, mode, balanceBtc, onChanged, onClose }: WalletDialogInput) {
  const [view, setView] = useState<'wallet' | 'input'>(hasWallet ? 'wallet' : 'input');
  const [tab, setTabState] = useState<Tab>(mode === 'manual' ? 'manual' : 'xpub');
  const [keyText, setKeyTextState] = useState('');
  const [amountText, setAmountTextState] = useState('');
  const [preview, setPreview] = useState<Preview | null>(null);
  const [status, setStatus] = useState<Status>('idle');
  const [message, setMessage] = useState<string | null>(null);
  const [count, setCount] = useState(0);
  const [at, setAt] = useState<ScanPosition | null>(null);
  const [gapText, setGapText] = useState('');
  const [savedGap, setSavedGap] = useState<number | null>(null);
  const [further, setFurther] = useState(false);
  const [slow, setSlow] = useState(false);
  const [confirmRemove, setConfirmRemove] = useState(false);
  const generation = useRef(0);
  const closeTimer = useRef<ReturnType<typeof setTimeout> | null>(null);
  const mounted = useRef(true);

  // Opening starts afresh, from the wallet view when there is a wallet.
  useEffect(() => {
    if (!open) return;
    generation.current++;
    setView(hasWallet ? 'wallet' : 'input');
    setTabState(mode === 'manual' ? 'manual' : 'xpub');
    setKeyTextState('');
    setAmountTextState('');
    setPreview(null);
    setStatus('idle');
    setMessage(null);
    setCount(0);
    setAt(null);
    setFurther(false);
    setSlow(false);
    setConfirmRemove(false);
    if (mode === 'xpub') {
      walletGap().then(
        (g) => {
          if (!mounted.current) return;
          setSavedGap(g);
          setGapText(String(g));
        },
        () => {},
      );
    }
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [open]);

  useEffect(() => {
    mounted.current = true;
    return () => {
      mounted.current = false;
      generation.current++;
      if (closeTimer.current) clearTimeout(closeTimer.current);
    };
  }, []);

  useSlowNotice(status === 'previewing', setSlow);

  const succeed = useCallback(() => {
    setStatus('done');
    onChanged();
    closeTimer.current = setTimeout(() => {
      if (mounted.current) onClose();
    }, CLOSE_AFTER_SUCCESS_MS);
  }, [onChanged, onClose]);

  const fail = useCallback((e: unknown) => {
    if (!mounted.current) return;
    setStatus('error');
    setMessage(failureText(e));
  }, []);

  // progress of the scan of generation g; a superseded scan's is dropped
  const progressOf =
    (g: number): ProgressCallback =>
    (n, position) => {
      if (generation.current !== g) return;
      setCount(n);
      if (position) setAt(position);
    };

  const startPreview = (key: string, gap?: number) => {
    const g = ++generation.current;
    setMessage(null);
    setCount(0);
    setAt(null);
    setSlow(false);
    setStatus('previewing');
    previewXpub(key, undefined, progressOf(g), gap === undefined ? undefined : { gap }).then(
      (r) => {
        if (generation.current !== g) return;
        setPreview({ xpub: key, balance: balanceOf(r.balance_btc) });
        setStatus('idle');
      },
      (e) => {
        if (generation.current !== g) return;
        setStatus('idle');
        setMessage(failureText(e));
      },
    );
  };

  const goInput = useCallback((t: Tab, amount?: string) => {
    setView('input');
    setTabState(t);
    setMessage(null);
    if (amount !== undefined) setAmountTextState(amount);
  }, []);

  const actions = {
    setTab(t: Tab) {
      setTabState(t);
      setMessage(null);
    },
    setKeyText(text: string) {
      setKeyTextState(text);
      setMessage(null);
    },
    setAmountText(text: string) {
      setAmountTextState(sanitizeAmountInput(text));
    },
    updateAmount: () => goInput('manual', amountFieldText(balanceBtc)),
    switchToSynced: () => goInput('xpub'),
    replaceWallet: () => goInput('xpub'),
    back() {
      setView('wallet');
      setMessage(null);
    },

    confirmBalance() {
      const check = checkWalletKey(keyText, XPUB_DIALOG_MESSAGES);
      if (!check.ok) {
        setMessage(check.message);
        return;
      }
      startPreview(check.key);
    },

    /** The previewed key once more, looking 100 unused addresses ahead. */
    previewFurther() {
      if (preview) startPreview(preview.xpub, SCAN_FURTHER_GAP);
    },

    enterManually() {
      generation.current++;
      setSlow(false);
      setMessage(null);
      setStatus('idle');
      goInput('manual');
    },

    useDifferentKey() {
      setPreview(null);
      setMessage(null);
      setStatus('idle');
    },

    saveWallet() {
      if (!preview) return;
      setStatus('syncing');
      setMessage(null);
      walletSync({ xpub: preview.xpub, balance_btc: preview.balance }).then(succeed, fail);
    },

    saveManual() {
      const amount = parseBtcInput(amountText);
      if (!Number.isFinite(amount) || !(amount > 0)) {
        setMessage(INVALID_AMOUNT_ERROR);
        return;
      }
      setStatus('syncing');
      setMessage(null);
      walletSync({ manual_btc: amount }).then(succeed, fail);
    },

    resync() {
      const g = ++generation.current;
      setFurther(false);
      setStatus('syncing');
      setMessage(null);
      setCount(0);
      walletSync({}, (n) => {
        if (generation.current === g) setCount(n);
      }).then(succeed, fail);
    },

    /** One re-sync that looks 100 unused addresses ahead; the wallet's gap stays as set. */
    scanFurther() {
      const g = ++generation.current;
      setFurther(true);
      setStatus('syncing');
      setMessage(null);
      setCount(0);
      walletSync({ gap: SCAN_FURTHER_GAP }, progressOf(g)).then(succeed, fail);
    },

    setGapText(text: string) {
      setGapText(text.replace(/[^0-9]/g, '').slice(0, 4));
      setMessage(null);
    },

    /** Stores a changed gap limit; a wrong one is named and not stored. */
    saveGap() {
      const gap = Number(gapText);
      if (gapText === '' || gap === savedGap) {
        if (savedGap !== null) setGapText(String(savedGap));
        return;
      }
      walletSetGap(gap).then(
        () => {
          if (mounted.current) setSavedGap(gap);
        },
        (e) => {
          if (mounted.current) setMessage(failureText(e));
        },
      );
    },

    askRemove: () => setConfirmRemove(true),
    cancelRemove: () => setConfirmRemove(false),
    remove() {
      setStatus('syncing');
      setMessage(null);
      walletDisconnect().then(
        () => {
          setStatus('done');
          onChanged();
          onClose();
        },
        (e) => {
          fail(e);
          setConfirmRemove(false);
        },
      );
    },
  };

  let screen: Screen;
  if (status === 'previewing') screen = 'previewing';
  else if (preview) screen = 'confirm';
  else if (view === 'wallet' && hasWallet) screen = 'wallet';
  else screen = 'input';

  return {
    screen,
    tab,
    keyText,
    amountText,
    preview,
    status,
    message,
    count,
    at,
    slow,
    confirmRemove,
    gapText,
    further,
    amount: parseBtcInput(amountText),
    busy: status === 'syncing',
    ...actions,
  };
}

export type WalletDialogState = ReturnType<typeof useWalletDialog>;
