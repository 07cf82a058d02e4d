// Onboarding's wallet step: connect a wallet read-only through its extended public key, or type a balance.
import { useRef, useState } from 'react';
import { failureText } from '../../data/change';
import { btcToUsd, fmtFiat, sanitizeAmountInput } from '../../market/currency';
import { XPUB_ONBOARDING_MESSAGES } from '../../wallet/validate';
import { previewXpub, walletSync } from '../../features/wallet/operations';
import { Button, Spinner } from '../../features/ui';
import {
  KeyDetails,
  SLOW_PREVIEW_MS,
  balanceOf,
  checkWalletKey,
  ringFraction,
  useSlowNotice,
} from '../../features/wallet';
import { amountOf } from './answers';
import { WALLET_GUIDES } from './options';
import { btcGrouped } from './format';
import { AffixField, ArrowGlyph, CheckGlyph, StepTitle } from './parts';
import type { StepProps } from './StepProps';
import styles from './Onboarding.module.css';
import w from './Wallet.module.css';

type Screen = 'input' | 'syncing' | 'confirm' | 'done';

const KEY_PLACEHOLDER = 'zpub6rLk9Yd2mQe4Tc7vWnX3sPf8uJhA5bGz…  paste here';

function ShieldGlyph() {
  return (
    <svg width="14" height="14" viewBox="0 0 14 14" aria-hidden="true" focusable="false">
      <path
        d="M7 1.5 2.5 3.2v3.3c0 2.8 1.9 4.9 4.5 6 2.6-1.1 4.5-3.2 4.5-6V3.2z"
        fill="none"
        stroke="currentColor"
        strokeWidth="1.5"
        strokeLinejoin="round"
      />
    </svg>
  );
}

function Ring({ fraction }: { fraction: number }) {
  const r = 30;
  const c = 2 * Math.PI * r;
  return (
    <svg width="80" height="80" viewBox="0 0 80 80" aria-hidden="true" focusable="false" className={w.ring}>
      <circle cx="40" cy="40" r={r} fill="none" stroke="var(--line-2)" strokeWidth="6" />
      <circle
        cx="40"
        cy="40"
        r={r}
        fill="none"
        stroke="var(--btc)"
        strokeWidth="6"
        strokeLinecap="round"
        strokeDasharray={c}
        strokeDashoffset={c * (1 - fraction)}
        transform="rotate(-90 40 40)"
      />
    </svg>
  );
}

function BalanceCard({ badge, icon, btc }: { badge: string; icon: 'shield' | 'check'; btc: number }) {
  return (
    <div className={styles.preview}>
      <div className={w.badge}>
        {icon === 'shield' ? <ShieldGlyph /> : <CheckGlyph />}
        {badge}
      </div>
      <div className={styles.previewMain}>
        {btcGrouped(btc)} <span className={w.unit}>BTC</span>
      </div>
      <div className={styles.previewAlt}>≈ {fmtFiat(btcToUsd(btc))}</div>
    </div>
  );
}

export function WalletStep({
  answers,
  update,
  next,
  slowAfterMs = SLOW_PREVIEW_MS,
}: StepProps & { slowAfterMs?: number }) {
  const [screen, setScreen] = useState<Screen>(answers.walletConnected ? 'done' : 'input');
  const [manual, setManual] = useState(answers.walletConnected && answers.walletManual);
  const [scanKind, setScanKind] = useState<'key' | 'manual'>('key');
  const [keyText, setKeyText] = useState('');
  const [amountText, setAmountText] = useState('');
  const [preview, setPreview] = useState<{ key: string; balance: number } | null>(null);
  const [error, setError] = useState<string | null>(null);
  const [count, setCount] = useState(0);
  const [slow, setSlow] = useState(false);
  const [guideOpen, setGuideOpen] = useState(false);
  const [guide, setGuide] = useState(0);
  const generation = useRef(0);

  const scanning = screen === 'syncing' && scanKind === 'key';
  useSlowNotice(scanning, setSlow, slowAfterMs);

  const connect = () => {
    setError(null);
    const check = checkWalletKey(keyText, XPUB_ONBOARDING_MESSAGES);
    if (!check.ok) {
      setError(check.message);
      return;
    }
    const g = ++generation.current;
    setCount(0);
    setSlow(false);
    setScanKind('key');
    setScreen('syncing');
    previewXpub(check.key, undefined, (n: number) => {
      if (generation.current === g) setCount(n);
    }).then(
      (r) => {
        if (generation.current !== g) return;
        setPreview({ key: check.key, balance: balanceOf(r.balance_btc) });
        setScreen('confirm');
      },
      (e: unknown) => {
        if (generation.current !== g) return;
        setError(failureText(e));
        setScreen('input');
      },
    );
  };

  const abandonScan = () => {
    generation.current++;
    setManual(true);
    setCount(0);
    setSlow(false);
    setError(null);
    setScreen('input');
  };

  const saveKey = async () => {
    if (!preview) return;
    const g = ++generation.current;
    setError(null);
    setScanKind('key');
    setScreen('syncing');
    try {
      const r = await walletSync({ xpub: preview.key, balance_btc: preview.balance ?? 0 });
      if (generation.current !== g) return;
      update({ walletConnected: true, walletBtc: balanceOf(r.balance_btc), walletManual: false });
      next();
    } catch (e) {
      if (generation.current !== g) return;
      setError(failureText(e));
      setScreen('confirm');
    }
  };

  const saveBalance = async () => {
    setError(null);
    setScanKind('manual');
    setScreen('syncing');
    try {
      const r = await walletSync({ manual_btc: amountOf(amountText) });
      update({ walletConnected: true, walletBtc: balanceOf(r.balance_btc), walletManual: true });
      setManual(true);
      setScreen('done');
    } catch (e) {
      setError(failureText(e));
      setScreen('input');
    }
  };

  const errorLine = error && (
    <p className={styles.error} role="alert">
      {error}
    </p>
  );

  if (screen === 'syncing' && scanKind === 'manual') {
    return (
      <div className={`${styles.column} ${styles.centered}`}>
        <StepTitle title="Saving your balance" />
        <p className={styles.text}>Nothing to scan — this number is yours to update anytime.</p>
        <Spinner size={40} />
        <p className={styles.note} role="status">
          Saving your Bitcoin balance…
        </p>
      </div>
    );
  }

  if (screen === 'syncing') {
    return (
      <div className={`${styles.column} ${styles.centered}`}>
        <StepTitle title="Reading your wallet" />
        <p className={styles.text}>
          Live query to public blockchain history. This could take a while — nothing here can move your funds.
        </p>
        <Ring fraction={ringFraction(count)} />
        <p className={styles.note} role="status">
          {count > 0 ? `Scanned ${count} addresses…` : 'Scanning addresses for your balance…'}
        </p>
        {slow && (
          <>
            <p className={w.slow}>
              Taking longer than usual — busy public node or a wallet with lots of history. You can keep waiting, or
              enter your balance by hand.
            </p>
            <Button variant="secondary" onClick={abandonScan}>
              Enter balance manually
            </Button>
          </>
        )}
      </div>
    );
  }

  if (screen === 'confirm' && preview) {
    return (
      <>
        <StepTitle title="Found it." />
        <p className={styles.text}>Confirm this is your wallet — nothing is saved until you do.</p>
        <BalanceCard badge=" PREVIEW · READ-ONLY" icon="shield" btc={preview.balance} />
        <KeyDetails text={preview.key} />
        {errorLine}
        <div className={styles.actions}>
          <Button variant="accent" block onClick={saveKey}>
            Looks Right — Save &amp; Continue <ArrowGlyph />
          </Button>
          <Button
            variant="ghost"
            block
            onClick={() => {
              setPreview(null);
              setError(null);
              setScreen('input');
            }}
          >
            Use a different key
          </Button>
        </div>
      </>
    );
  }

  if (screen === 'done') {
    const typed = answers.walletManual;
    return (
      <>
        <StepTitle title={typed ? 'Balance saved' : 'Found it.'} />
        <BalanceCard
          badge={typed ? 'SAVED · MANUAL BALANCE' : 'CONNECTED · READ-ONLY'}
          icon="check"
          btc={answers.walletBtc}
        />
        <p className={styles.note}>
          {typed
            ? 'You can update this anytime in the app — or connect a wallet later for automatic sync.'
            : 'Syncs automatically from now on.'}
        </p>
        <div className={styles.actions}>
          <Button variant="primary" block onClick={next}>
            Continue <ArrowGlyph />
          </Button>
        </div>
      </>
    );
  }

  const amount = amountOf(amountText);
  return (
    <>
      <StepTitle title="Where's your Bitcoin stored?" />
      <p className={styles.text}>
        Connect <strong>READ-ONLY</strong> with your extended public key, or enter a balance by hand.
      </p>
      {manual ? (
        <>
          <AffixField
            label="BTC in cold storage"
            suffix="BTC"
            placeholder="0.00"
            autoFocus
            value={amountText}
            onChange={(v) => setAmountText(sanitizeAmountInput(v))}
            hint={amount > 0 ? `≈ ${fmtFiat(btcToUsd(amount))} at today's price` : ''}
          />
          {errorLine}
          <button
            type="button"
            className={styles.link}
            onClick={() => {
              setManual(false);
              setError(null);
            }}
          >
            ← Connect with an xpub instead
          </button>
          <div className={styles.actions}>
            <Button variant="primary" block disabled={!(amount > 0)} onClick={saveBalance}>
              Add balance
            </Button>
          </div>
        </>
      ) : (
        <>
          <div className={styles.fieldBlock}>
            <label htmlFor="onboarding-xpub" className={styles.label}>
              Extended public key
            </label>
            <textarea
              id="onboarding-xpub"
              className={w.key}
              rows={4}
              value={keyText}
              placeholder={KEY_PLACEHOLDER}
              autoCapitalize="off"
              autoCorrect="off"
              autoComplete="off"
              spellCheck={false}
              aria-invalid={error ? true : undefined}
              onChange={(e) => {
                setKeyText(e.target.value);
                setError(null);
              }}
            />
          </div>
          {errorLine}
          <button type="button" className={styles.link} onClick={() => setManual(true)}>
            Or enter your BTC amount manually →
          </button>
          <div className={w.explain}>
            <p className={w.explainTitle}>What's an xpub key?</p>
            <p>
              Your hardware wallet can generate a <strong>READ-ONLY</strong> key that lets Vantrel see your balance and
              live sync for the best accuracy. Nothing can be moved. Vantrel will <strong>NEVER</strong> ask for your
              private keys. Your funds are safe.
            </p>
            <button
              type="button"
              className={styles.link}
              aria-expanded={guideOpen}
              aria-controls="wallet-guide"
              onClick={() => setGuideOpen((o) => !o)}
            >
              How do I find mine?{' '}
              <span className={`${w.chevron} ${guideOpen ? w.chevronOpen : ''}`} aria-hidden="true">
                ›
              </span>
            </button>
            <div className={w.guideChips}>
              {WALLET_GUIDES.map((g, i) => (
                <button
                  key={g.name}
                  type="button"
                  aria-pressed={guideOpen && guide === i}
                  className={`${styles.chip} ${guideOpen && guide === i ? styles.chipOn : ''}`}
                  onClick={() => {
                    setGuide(i);
                    setGuideOpen(true);
                  }}
                >
                  {g.name}
                </button>
              ))}
            </div>
            {guideOpen && (
              <div id="wallet-guide" className={w.guide}>
                <p className={w.explainTitle}>{WALLET_GUIDES[guide].name}</p>
                <ol>
                  {WALLET_GUIDES[guide].steps.map((s) => (
                    <li key={s}>{s}</li>
                  ))}
                </ol>
              </div>
            )}
          </div>
          <div className={styles.actions}>
            <Button variant="primary" block disabled={!keyText.trim()} onClick={connect}>
              Connect wallet
            </Button>
          </div>
        </>
      )}
    </>
  );
}
