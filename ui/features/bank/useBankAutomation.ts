// What the frame does for linked banks while it is shown: finish a pending
// link when the app is reopened through its return address, and sync once a
// day.
import { useEffect } from 'react';
import { today } from '../../data/clock';
import { onOpenUrl } from '../../platform/deepLink';
import { isDesktopShell } from '../../platform/native';
import type { DataViews } from '../context';
import { claimDailySync } from './autoSync';
import { isBankLinkUrl } from './link';
import { bankLink } from './session';

function localStore(): Storage | undefined {
  try {
    return window.localStorage;
  } catch {
    return undefined;
  }
}

type Views = Pick<DataViews, 'plaid'>;

// What a link or a sync stores reaches the screens through the provider's commit.
export function useBankAutomation(views: Views): void {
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
      if (!r.ok) console.warn('[plaid] daily sync failed:', r.error);
    });
  }, [loading, items.length]);
}
