// What the frame does for linked banks while it is shown: finish a pending
// link when the app is reopened through its return address, and sync once a
// day.
import { useEffect } from 'react';
import { now, today } from '../../data/clock';
import { onOpenUrl } from '../../platform/deepLink';
import { isDesktopShell } from '../../platform/native';
import type { DataViews, NotificationItem } from '../context';
import { claimDailySync } from './autoSync';
import { isBankLinkUrl } from './link';
import { bankLink } from './session';
import { syncFailedNotice } from './texts';

function localStore(): Storage | undefined {
  try {
    return window.localStorage;
  } catch {
    return undefined;
  }
}

type Views = Pick<DataViews, 'plaid'>;

// What a link or a sync stores reaches the screens through the provider's commit.
// A failed daily sync is not retried that day, so the user is told through
// `notify`; the bank-sync window shows it too, with a manual sync.
export function useBankAutomation(views: Views, notify: (item: NotificationItem) => void): void {
  useEffect(() => {
    if (!isDesktopShell()) return;
    let unlisten: (() => void) | null = null;
    let gone = false;
    onOpenUrl((urls) => {
      if (!urls.some(isBankLinkUrl)) return;
      void bankLink.finishFromDeepLink();
    }).then(
      (off) => {
        if (gone) off();
        else unlisten = off;
      },
      (e: unknown) => {
        console.error('[plaid] deep-link init failed', e);
      },
    );
    return () => {
      gone = true;
      unlisten?.();
    };
  }, []);

  const { loading, items } = views.plaid;
  useEffect(() => {
    if (loading || !claimDailySync(localStore(), today(), items.length)) return;
    void bankLink.sync().then((r) => {
      if (r.ok) return;
      console.warn('[plaid] daily sync failed:', r.error);
      notify(syncFailedNotice(r.error, now()));
    });
  }, [loading, items.length, notify]);
}
