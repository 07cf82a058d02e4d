// The application frame: sidebar, header, content area with the current
// section, mobile tab bar, and the layers over them.
import { useCallback, useEffect, useRef, useState } from 'react';
import { now } from '../../data/clock';
import { fmtWeekdayDate } from '../../data/dates';
import { useBankAutomation } from '../../features/bank';
import { ShellProvider } from '../../features/context';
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
  const { navigation, display, views, notifsOpen, closeNotifs, notify, txn, doc } = useShellValue(toTop);

  useEffect(preloadDialogs, []);
  useWalletAutoRefresh();
  useBankAutomation(views, notify);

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
    navigation.route === 'overview'
      ? { title: overviewTitle(at, views.data.displayName), subtitle: fmtWeekdayDate(at) }
      : SECTION_HEADERS[navigation.route];

  return (
    <ShellProvider navigation={navigation} display={display} views={views}>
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
            route={navigation.route}
            go={navigation.go}
            unread={navigation.unread}
            openNotifs={navigation.openNotifs}
            userLoading={views.userLoading}
            userName={views.userName}
            userInitial={views.userInitial}
            currency={display.currency}
          />
        </div>
        <div className={styles.main}>
          <Header
            title={title}
            subtitle={subtitle}
            scrolled={scrolled}
            unread={navigation.unread}
            openNotifs={navigation.openNotifs}
            go={navigation.go}
            userLoading={views.userLoading}
            userName={views.userName}
            userInitial={views.userInitial}
            currency={display.currency}
          />
          <SaveNotice />
          <BackupBanner loading={views.userLoading} data={doc} onBackUp={() => navigation.go('settings')} />
          <main ref={content} className={styles.content} id="content" aria-label={title} tabIndex={-1}>
            <SectionScreen key={navigation.route} route={navigation.route} />
          </main>
        </div>
        <TabBar route={navigation.route} go={navigation.go} />
      </div>
      <DialogLayer />
      <TransactionSheet row={txn} onClose={navigation.closeTxn} />
      <NotificationPanel
        open={notifsOpen}
        onClose={closeNotifs}
        items={navigation.notifItems}
        unread={navigation.unread}
        markRead={navigation.markRead}
        markAll={navigation.markAll}
        openWindow={(key) => {
          closeNotifs();
          navigation.openModal(key);
        }}
      />
    </ShellProvider>
  );
}
