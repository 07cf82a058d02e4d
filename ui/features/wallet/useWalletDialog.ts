// State and actions of the wallet dialog. Its scans (preview, re-sync, scan
// further) share one generation, so a newer one or a reopening drops the
// progress and outcome of an older one.
import { useCallback, useEffect, useRef, useState } from 'react';
import { failureText } from '../../data/change';
import type { WalletMode } from '../../data/schema';
import { INVALID_AMOUNT_ERROR, SCAN_FURTHER_GAP, XPUB_DIALOG_MESSAGES } from '../../wallet';
import { sanitizeAmountInput } from '../../market/currency';
import { walletDisconnect, walletGap, walletSetGap, walletSync } from './operations';
import { CLOSE_AFTER_SUCCESS_MS, amountFieldText, checkWalletKey, parseBtcInput } from './rules';
import { useXpubPreview } from './useXpubPreview';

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

export function useWalletDialog({ open, hasWallet, mode, balanceBtc, onChanged, onClose }: WalletDialogInput) {
  const [view, setView] = useState<'wallet' | 'input'>(hasWallet ? 'wallet' : 'input');
  const [tab, setTabState] = useState<Tab>(mode === 'manual' ? 'manual' : 'xpub');
  const [keyText, setKeyTextState] = useState('');
  const [amountText, setAmountTextState] = useState('');
  const scan = useXpubPreview();
  const { preview } = scan;
  const [status, setStatus] = useState<Exclude<Status, 'previewing'>>('idle');
  const [message, setMessage] = useState<string | null>(null);
  const [gapText, setGapText] = useState('');
  const [savedGap, setSavedGap] = useState<number | null>(null);
  const [further, setFurther] = useState(false);
  const [confirmRemove, setConfirmRemove] = useState(false);
  const closeTimer = useRef<ReturnType<typeof setTimeout> | null>(null);
  const mounted = useRef(true);

  // Opening starts afresh, from the wallet view when there is a wallet.
  useEffect(() => {
    if (!open) return;
    scan.stop();
    scan.resetProgress();
    scan.clear();
    setView(hasWallet ? 'wallet' : 'input');
    setTabState(mode === 'manual' ? 'manual' : 'xpub');
    setKeyTextState('');
    setAmountTextState('');
    setStatus('idle');
    setMessage(null);
    setFurther(false);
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
      if (closeTimer.current) clearTimeout(closeTimer.current);
    };
  }, []);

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

  const startPreview = (key: string, gap?: number) => {
    setMessage(null);
    setStatus('idle');
    void scan.start(key, gap).then((failure) => {
      if (failure) setMessage(failure);
    });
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
      if (preview) startPreview(preview.key, SCAN_FURTHER_GAP);
    },

    enterManually() {
      scan.stop();
      setMessage(null);
      setStatus('idle');
      goInput('manual');
    },

    useDifferentKey() {
      scan.clear();
      setMessage(null);
      setStatus('idle');
    },

    saveWallet() {
      if (!preview) return;
      setStatus('syncing');
      setMessage(null);
      walletSync({ xpub: preview.key, balance_btc: preview.balance }).then(succeed, fail);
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
      const current = scan.supersede();
      setFurther(false);
      setStatus('syncing');
      setMessage(null);
      scan.resetProgress();
      walletSync({}, scan.progressOf(current, false)).then(succeed, fail);
    },

    /** One re-sync that looks 100 unused addresses ahead; the wallet's gap stays as set. */
    scanFurther() {
      const current = scan.supersede();
      setFurther(true);
      setStatus('syncing');
      setMessage(null);
      scan.resetProgress();
      walletSync({ gap: SCAN_FURTHER_GAP }, scan.progressOf(current)).then(succeed, fail);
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
  if (scan.scanning) screen = 'previewing';
  else if (preview) screen = 'confirm';
  else if (view === 'wallet' && hasWallet) screen = 'wallet';
  else screen = 'input';

  return {
    screen,
    tab,
    keyText,
    amountText,
    preview,
    status: (scan.scanning ? 'previewing' : status) as Status,
    message,
    count: scan.count,
    at: scan.at,
    slow: scan.slow,
    confirmRemove,
    gapText,
    further,
    amount: parseBtcInput(amountText),
    busy: status === 'syncing',
    ...actions,
  };
}

export type WalletDialogState = ReturnType<typeof useWalletDialog>;
