// The settings section: preferences, data sources and tools, backups, the ways
// to reach us, and erasing everything. Each group is one list of rows; a row
// that opens a dialog or a section shows once that window or screen exists.
import { useEffect, useState } from 'react';
import { useCache } from '../../hooks/useCache';
import { confirmedChange, provider } from '../../data/cache';
import { failureText } from '../../data/change';
import { nowMs } from '../../data/clock';
import { hasSnapshots, listSnapshots, type SnapshotList } from '../../data/snapshots';
import {
  useDisplay,
  useDataViews,
  useNavigation,
  type Denom,
  type ScreenProps,
  type Unit,
} from '../../features/context';
import { CURRENCY_CODES, currencyOptionLabel, fmtBtcAmount, fmtFiat, unitLabel } from '../../market/currency';
import { useBtcPriceValue } from '../../hooks/usePrice';
import { isDesktopShell } from '../../platform/bridge';
import { copyText } from '../../platform/clipboard';
import { productUrl } from '../../platform/config';
import { useEraseAndStartOver } from '../erase';
import { openExternal } from '../external';
import { ERASED_TEXT, KeptAside } from '../start/KeptAside';
import { useUpdateRow } from '../updates';
import { useFlash } from '../useFlash';
import { BackupDialog, type BackupMode } from './BackupDialog';
import { EndpointField } from './EndpointField';
import { ProxyField } from './ProxyField';
import { SnapshotsDialog } from './SnapshotsDialog';
import { snapshotsRowText } from './snapshotRules';
import { Group, NavRow, Row, Segmented, Switch } from './Rows';
import {
  bankSyncSub,
  COPIED_MS,
  diagnosticLines,
  financesValue,
  footerText,
  goalsValue,
  NOTIFICATION_PREFS_KEY,
  NOTIFICATION_SWITCHES,
  notificationPrefs,
  walletRow,
  type NotificationKey,
  type WalletMode,
} from './rules';
import { appVersion, useAppVersion } from './useAppVersion';
import styles from './Settings.module.css';

const PAGES = [
  { id: 'help', title: 'Help & FAQ', path: '/help' },
  { id: 'privacy', title: 'Privacy Policy', path: '/privacy' },
  { id: 'terms', title: 'Terms of Service', path: '/terms' },
] as const;

function platformName(): string {
  const nav = navigator as Navigator & { userAgentData?: { platform?: string } };
  return nav.userAgentData?.platform || nav.platform || 'unknown';
}

/** The snapshots row's facts: the list without opening the files (quick), again after the window closes. */
function useSnapshotsRow(shown: boolean, windowOpen: boolean) {
  const [state, setState] = useState<{ list: SnapshotList | null; error: string | null }>({ list: null, error: null });
  useEffect(() => {
    if (!shown || windowOpen) return;
    let live = true;
    listSnapshots(false).then(
      (list) => {
        if (live) setState({ list, error: null });
      },
      (e: unknown) => {
        if (live) setState({ list: null, error: failureText(e) });
      },
    );
    return () => {
      live = false;
    };
  }, [shown, windowOpen]);
  return state;
}

export function SettingsScreen({ canOpen }: ScreenProps) {
  const navigation = useNavigation();
  const display = useDisplay();
  const views = useDataViews();
  const { go, openModal } = navigation;
  const { data: user, goalsData, accountsData } = views;
  const { data: doc } = useCache();
  useBtcPriceValue();
  const version = useAppVersion();
  const update = useUpdateRow();

  const [backup, setBackup] = useState<{ mode: BackupMode; open: boolean; n: number } | null>(null);
  const [copied, showCopied] = useFlash(COPIED_MS);
  const [kept, setKept] = useState<string | null>(null);
  const { erasing, error: eraseError, erase } = useEraseAndStartOver(setKept);
  const [openError, setOpenError] = useState<{ id: string; text: string } | null>(null);
  const snapshotsShown = hasSnapshots();
  const [snapshots, setSnapshots] = useState<{ open: boolean; n: number } | null>(null);
  const snapshotsRow = useSnapshotsRow(snapshotsShown, snapshots?.open ?? false);
  const [notifs, setNotifs] = useState(() => notificationPrefs(doc.settings[NOTIFICATION_PREFS_KEY]));

  const mode = (
    user.walletSource === 'xpub' || user.walletSource === 'manual' ? user.walletSource : null
  ) as WalletMode;
  const wallet = walletRow(user.hasWallet ? (mode ?? 'xpub') : null, user.holdingsBtc);

  const openBackup = (m: BackupMode) => setBackup((b) => ({ mode: m, open: true, n: (b?.n ?? 0) + 1 }));

  const openPage = (id: string, path: string) => {
    setOpenError(null);
    openExternal(productUrl(path)).catch((e: unknown) => setOpenError({ id, text: failureText(e) }));
  };

  const copyDiagnostics = async () => {
    const text = diagnosticLines({
      // a click before the host has answered still reports the version
      version: version ?? (await appVersion()),
      platform: platformName(),
      desktop: isDesktopShell(),
      storage: provider.kind(),
      counts: {
        transactions: doc.transactions.length,
        goals: doc.goals.length,
        accounts: doc.accounts.length,
        snapshots: doc.snapshots.length,
      },
      walletMode: doc.wallet.mode,
      endpoint: doc.settings.btcEndpoint,
      lastBackupAt: doc.settings.lastBackupAt,
      nowMs: nowMs(),
    }).join('\n');
    // a refused clipboard leaves the row as it was
    if (await copyText(text)) showCopied();
  };

  const setNotif = async (key: NotificationKey, on: boolean) => {
    const before = notifs;
    const next = { ...notifs, [key]: on };
    setNotifs(next);
    const r = await confirmedChange(() => provider.settings.patch({ [NOTIFICATION_PREFS_KEY]: next }));
    if (r.error !== null) setNotifs(before);
  };

  const pageRow = (p: (typeof PAGES)[number]) => (
    <NavRow
      key={p.id}
      title={p.title}
      sub={openError?.id === p.id ? openError.text : undefined}
      subTone="error"
      onClick={() => openPage(p.id, p.path)}
    />
  );

  if (kept) {
    return (
      <div className={styles.screen}>
        <KeptAside path={kept} done={ERASED_TEXT} next="/onboarding" heading="h2" />
      </div>
    );
  }

  return (
    <div className={styles.screen}>
      <Group label="Credentials">
        <NavRow title="Account Details" sub="Your name and email" onClick={() => go('account')} />
      </Group>

      <Group label="Bitcoin">
        <NavRow title={wallet.title} sub={wallet.sub} value={wallet.value} onClick={() => openModal('wallet')} />
        <Row title="Default Display" sub="Which unit leads throughout the app" wide>
          <span className={styles.sample}>{display.unit === 'btc' ? '0.612 BTC' : fmtFiat(60123)}</span>
          <Segmented<Unit>
            label="Default Display"
            value={display.unit}
            onChange={display.setUnit}
            options={[
              { value: 'btc', label: 'Bitcoin first' },
              { value: 'usd', label: `${display.currency} first` },
            ]}
          />
        </Row>
        <Row title="Sats or BTC" sub="Applies to all Bitcoin amounts" wide>
          <span className={styles.sample}>{`${fmtBtcAmount(2840, display.denom)} ${unitLabel(display.denom)}`}</span>
          <Segmented<Denom>
            label="Sats or BTC"
            value={display.denom}
            onChange={display.setDenom}
            options={[
              { value: 'sats', label: 'sats' },
              { value: 'btc', label: 'BTC' },
            ]}
          />
        </Row>
        <Row title="Blur Net Worth on Start" sub="Hide your net worth each load until you tap to reveal">
          <Switch label="Blur Net Worth on Start" checked={display.blurNetWorth} onChange={display.setBlurNetWorth} />
        </Row>
        <Row title="Bitcoin Price Source" value="CoinGecko" />
        <Row
          title="Bitcoin Data Source"
          sub="Esplora/mempool API for wallet scans — use your own node for maximum privacy"
          stack
        >
          <EndpointField stored={doc.settings.btcEndpoint} />
        </Row>
        {isDesktopShell() && (
          <Row
            title="SOCKS5 Proxy"
            sub="Every request the app makes goes through it, updates included, names resolved by the proxy — Tor listens on 127.0.0.1:9050. If it does not answer, nothing is sent."
            stack
          >
            <ProxyField stored={doc.settings.socksProxy ?? null} />
          </Row>
        )}
      </Group>

      <Group label="Display">
        <Row
          title="Increase contrast"
          sub="Darker text and stronger outlines; on by itself when your system asks for more contrast"
        >
          <Switch label="Increase contrast" checked={display.moreContrast} onChange={display.setMoreContrast} />
        </Row>
      </Group>

      <Group label="Spending & goals">
        {navigation.hasWindow?.('plaid') && (
          <NavRow title="Bank sync" sub={bankSyncSub(views.plaid.items.length)} onClick={() => openModal('plaid')} />
        )}
        <NavRow
          title="Upload a statement"
          sub="Add spending from a bank CSV, OFX or QIF file — converted to sats"
          onClick={() => openModal('csv')}
        />
        {canOpen('goals') && (
          <NavRow
            title="Goals"
            sub="Edit, add, or archive active goals"
            value={goalsValue(goalsData.goals.length)}
            onClick={() => go('goals')}
          />
        )}
        <Row
          wide
          title="Currency"
          sub="The money your spending, balances, and goals display in — amounts stay anchored to Bitcoin underneath"
        >
          <select
            className={styles.select}
            aria-label="Currency"
            value={display.currency}
            onChange={(e) => display.setCurrency(e.target.value)}
          >
            {CURRENCY_CODES.map((c) => (
              <option key={c} value={c}>
                {currencyOptionLabel(c)}
              </option>
            ))}
          </select>
        </Row>
      </Group>

      <Group label="Data & spreadsheets">
        {canOpen('finances') && (
          <NavRow
            title="Finances"
            sub="Your live, sats-aware workbook"
            value={financesValue(accountsData.accounts.length, user.hasWallet)}
            onClick={() => go('finances')}
          />
        )}
        <NavRow
          title="Import from spreadsheet"
          sub="Bring in Excel, OpenDocument or CSV — from Google Sheets, download it as one"
          onClick={() => openModal('import')}
        />
        {navigation.hasWindow?.('export-txns') && (
          <NavRow
            title="Export your data"
            sub="Download every figure with USD, BTC & sats columns"
            onClick={() => openModal('export-txns')}
          />
        )}
        <NavRow
          title="Back up Vantrel"
          sub="Encrypted .vantrel file — store it anywhere"
          onClick={() => openBackup('backup')}
        />
        <NavRow
          title="Restore from backup"
          sub="Replace this machine's data with a backup file"
          onClick={() => openBackup('restore')}
        />
        {snapshotsShown &&
          (() => {
            const row = snapshotsRowText(snapshotsRow.list, snapshotsRow.error, nowMs());
            return (
              <NavRow
                title="Snapshots"
                sub={row.sub}
                subTone={row.tone}
                onClick={() => setSnapshots((w) => ({ open: true, n: (w?.n ?? 0) + 1 }))}
              />
            );
          })()}
      </Group>

      <Group label="Notifications">
        {NOTIFICATION_SWITCHES.map((s) => (
          <Row key={s.key} title={s.title} sub={s.sub}>
            <Switch
              label={s.title}
              checked={notifs[s.key]}
              onChange={(on) => {
                void setNotif(s.key, on);
              }}
            />
          </Row>
        ))}
      </Group>

      <Group label="About & support">
        <NavRow title={update.title} sub={update.sub} busy={update.busy} onClick={update.onClick} />
        <NavRow
          title="Copy Diagnostic Info"
          sub={
            copied ? 'Copied — paste it into your support message' : 'Version + counts only, never your financial data'
          }
          subTone={copied ? 'ok' : undefined}
          onClick={() => {
            void copyDiagnostics();
          }}
        />
        {PAGES.map(pageRow)}
        <NavRow title="Contact Support" onClick={() => go('support')} />
      </Group>

      <Group label="Session">
        <NavRow
          title={erasing ? 'Erasing…' : 'Erase & Start Over'}
          sub={eraseError ?? 'Delete all Vantrel data on this computer and go back to onboarding'}
          subTone={eraseError ? 'error' : undefined}
          busy={erasing}
          chevron={false}
          danger
          onClick={() => {
            void erase();
          }}
        />
      </Group>

      <p className={styles.footer}>{footerText(version)}</p>

      {snapshots && (
        <SnapshotsDialog
          key={snapshots.n}
          open={snapshots.open}
          currentTransactions={doc.transactions.length}
          onClose={() => setSnapshots((w) => (w ? { ...w, open: false } : w))}
        />
      )}
      {backup && (
        <BackupDialog
          key={backup.n}
          mode={backup.mode}
          open={backup.open}
          onClose={() => setBackup((b) => (b ? { ...b, open: false } : b))}
        />
      )}
    </div>
  );
}
