// What the frame does for linked banks while it is shown: finish a pending
// link when the app is reopened through its return address, and sync once a
// day.
import { useEffect, useRef } from 'react';
import { today } from '../../data/clock';
import { onOpenUrl } from '../../platform/deepLink';
import { isDesktopShell } from '../../platform/native';
import type { ShellContext } from '../context';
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

type Views = Pick<ShellContext, 'plaid' | 'txData' | 'accountsData' | 'data'>;

export function useBankAutomation(views: Views): void {
  const latest = useRef(views);
  latest.current = views;
  const refresh = () => {
    const v = latest.current;
    v.plaid.refetch();
    v.txData.refetch();
    v.accountsData.refetch();
    v.data.refetch();
  };

  useEffect(() => {
    if (!isDesktopShell()) return;
    let unlisten: (() => void) | null = null;
    let gone = false;
    onOpenUrl((urls) => {
      if (!urls.some(isBankLinkUrl)) return;
      void bankLink.finishFromDeepLink().finally(refresh);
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
      if (r.ok) refresh();
      else console.warn('[plaid] daily sync failed:', r.error);
    });
  }, [loading, items.length]);
}
