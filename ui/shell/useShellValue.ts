// Assembles what the frame hands down (navigation, display preferences, views
// of the Document) from the cache, the route and the frame's own state.
import { useCallback, useEffect, useMemo, useState } from 'react';
import { useAccounts, useCache } from '../hooks/useCache';
import { confirmedChange, provider } from '../data/cache';
import { now, nowIso } from '../data/clock';
import type { Document } from '../data/schema';
import type { DataViews, DisplayPrefs, ModalKey, Navigation, NotificationItem, TxnRow } from '../features/context';
import { goalsView } from '../features/goals/progress';
import { useTransactions } from '../features/transactions/view';
import { useBtcPrice } from '../hooks/usePrice';
import { timed } from '../platform/timing';
import { hasDialogWindow } from './frame/DialogLayer';
import { markAllRead, markItemRead, unreadCount, withItem } from './notifications';
import { setContrastChoice } from './contrast';
import { useDisplayPrefs, type PrefsStore } from './prefs';
import { buildSummary } from './summary';
import { useRoute } from './useRoute';
import { plaidView, userNameOf } from './views';

const storePrefs: PrefsStore = (patch) =>
  confirmedChange(() => provider.settings.patch({ ...patch } as Record<string, unknown>));

function localStore(): Storage | undefined {
  try {
    return window.localStorage;
  } catch {
    return undefined;
  }
}

export interface FrameState {
  navigation: Navigation;
  display: DisplayPrefs;
  views: DataViews;
  notifsOpen: boolean;
  closeNotifs: () => void;
  /** Adds an item to the notification list, in place of one with the same id. */
  notify: (item: NotificationItem) => void;
  txn: TxnRow | null;
  /** The cached Document, for what the frame draws itself (the backup reminder). */
  doc: Document;
}

export function useShellValue(onNavigate: () => void): FrameState {
  const [notifsOpen, setNotifsOpen] = useState(false);
  const navigated = useCallback(() => {
    setNotifsOpen(false);
    onNavigate();
  }, [onNavigate]);
  const [route, go] = useRoute(navigated);
  const [modal, setModal] = useState<ModalKey | null>(null);
  const [txn, setTxn] = useState<TxnRow | null>(null);
  const [notifItems, setNotifItems] = useState<NotificationItem[]>([]);

  // The live price is kept fresh while the frame is shown.
  const price = useBtcPrice();
  const { loading, data } = useCache();
  const accountsData = useAccounts();
  const txData = useTransactions();

  const prefs = useDisplayPrefs(!loading, data.settings, storePrefs);
  useEffect(() => setContrastChoice(prefs.moreContrast), [prefs.moreContrast]);

  const summary = useMemo(
    () => timed('summary', () => buildSummary(data, loading, price, now(), nowIso(), localStore())),
    [data, loading, price],
  );
  const goalsData = useMemo(() => goalsView(data.goals, price, loading), [data.goals, price, loading]);
  const plaid = useMemo(() => plaidView(data, loading), [data, loading]);
  const { userName, userInitial } = userNameOf(data.settings.displayName);

  const markRead = useCallback((id: string) => setNotifItems((l) => markItemRead(l, id)), []);
  const markAll = useCallback(() => setNotifItems(markAllRead), []);
  const notify = useCallback((item: NotificationItem) => setNotifItems((l) => withItem(l, item)), []);

  const navigation: Navigation = {
    route,
    go,
    openModal: setModal,
    closeModal: useCallback(() => setModal(null), []),
    hasWindow: hasDialogWindow,
    modal,
    openTxn: setTxn,
    closeTxn: useCallback(() => setTxn(null), []),
    openNotifs: useCallback(() => setNotifsOpen(true), []),
    unread: unreadCount(notifItems),
    notifItems,
    markRead,
    markAll,
  };
  const views: DataViews = {
    data: summary,
    txData,
    goalsData,
    accountsData,
    plaid,
    userLoading: loading,
    userName,
    userInitial,
  };
  return {
    navigation,
    display: prefs,
    views,
    notifsOpen,
    closeNotifs: useCallback(() => setNotifsOpen(false), []),
    notify,
    txn,
    doc: data,
  };
}
