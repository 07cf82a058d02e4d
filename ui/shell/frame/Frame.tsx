// The application frame: sidebar, header, content area with the current
// section, mobile tab bar, and the layers over them.
import { useCallback, useEffect, useRef, useState } from 'react';
import { now } from '../../data/clock';
import { fmtWeekdayDate } from '../../data/dates';
import { useBankAutomation } from '../../features/bank';
import { ShellCtx } from '../../features/context';
import { TransactionSheet } from '../../features/transactions';
import { useWalletAutoRefresh } from '../../features/wallet/useAutoRefresh';
import { overviewTitle } from '../greeting';
import { SECTION_HEADERS } from '../sections';
import { useShellValue } from '../useShellValue';
import { BackupBanner } from './BackupBanner';
import { DialogLayer, preloadDialogs } from './DialogLayer';
import { Header } from './Header';
import { NotificationPanel } from './NotificationPanel';
import { SaveNotice } from './SaveNotice';
import { SectionScreen } from './SectionScreen';
import { Sidebar } from './Sidebar';
import { TabBar } from './TabBar';
import styles from './Frame.module.css';

const SCROLLED_AFTER_PX = 4;

export function Frame() {
  const content = useRef<HTMLDivElement>(null);
  const [scrolled, setScrolled] = useState(false);

  const toTop = useCallback(() => {
    window.scrollTo(0, 0);
    content.current?.scrollTo?.(0, 0);
    setScrolled(false);
  }, []);
  const { ctx, notifsOpen, closeNotifs, txn, doc } = useShellValue(toTop);

  useEffect(preloadDialogs, []);
  useWalletAutoRefresh();
  useBankAutomation(ctx);

  useEffect(() => {
    const el = content.current;
    const check = () => setScrolled(window.scrollY > SCROLLED_AFTER_PX || (el?.scrollTop ?? 0) > SCROLLED_AFTER_PX);
    window.addEventListener('scroll', check, { passive: true });
    el?.addEventListener('scroll', check, { passive: true });
    check();
    return () => {
      window.removeEventListener('scroll', check);
      el?.removeEventListener('scroll', check);
    };
  }, []);

  const at = now();
  const { title, subtitle } =
    ctx.route === 'overview'
      ? { title: overviewTitle(at, ctx.data.displayName), subtitle: fmtWeekdayDate(at) }
      : SECTION_HEADERS[ctx.route];

  return (
    <ShellCtx.Provider value={ctx}>
      <div className={styles.frame}>
        <a
          href="#content"
          className={styles.skip}
          onClick={(e) => {
            e.preventDefault();
            content.current?.focus();
          }}
        >
          Skip to content
        </a>
        <div className={styles.side}>
          <Sidebar
            route={ctx.route}
            go={ctx.go}
            unread={ctx.unread}
            openNotifs={ctx.openNotifs}
            userLoading={ctx.userLoading}
            userName={ctx.userName}
            userInitial={ctx.userInitial}
            currency={ctx.currency}
          />
        </div>
        <div className={styles.main}>
          <Header
            title={title}
            subtitle={subtitle}
            scrolled={scrolled}
            unread={ctx.unread}
            openNotifs={ctx.openNotifs}
            go={ctx.go}
            userLoading={ctx.userLoading}
            userName={ctx.userName}
            userInitial={ctx.userInitial}
            currency={ctx.currency}
          />
          <SaveNotice />
          <BackupBanner loading={ctx.userLoading} data={doc} onBackUp={() => ctx.go('settings')} />
          <main ref={content} className={styles.content} id="content" aria-label={title} tabIndex={-1}>
            <SectionScreen key={ctx.route} route={ctx.route} />
          </main>
        </div>
        <TabBar route={ctx.route} go={ctx.go} />
      </div>
      <DialogLayer />
      <TransactionSheet row={txn} onClose={ctx.closeTxn} />
      <NotificationPanel
        open={notifsOpen}
        onClose={closeNotifs}
        items={ctx.notifItems}
        unread={ctx.unread}
        markRead={ctx.markRead}
        markAll={ctx.markAll}
      />
    </ShellCtx.Provider>
  );
}
