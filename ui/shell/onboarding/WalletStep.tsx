// Onboarding's wallet step: connect a wallet read-only through its extended public key, or type a balance.
import { useReducer } from 'react';
import { failureText } from '../../data/change';
import { btcToUsd, fmtFiat, sanitizeAmountInput } from '../../market/currency';
import { XPUB_ONBOARDING_MESSAGES } from '../../wallet/validate';
import { walletSync } from '../../features/wallet/operations';
import { Button, Spinner } from '../../features/ui';
import {
  BalanceCard,
  KeyDetails,
  SLOW_PREVIEW_MS,
  ScanRing,
  balanceOf,
  checkWalletKey,
  ringFraction,
  useXpubPreview,
  type BalanceCardLook,
} from '../../features/wallet';
import { amountOf } from './answers';
import { WALLET_GUIDES } from './options';
import { btcGrouped } from './format';
import { AffixField, ArrowGlyph, CheckGlyph, StepTitle } from './parts';
import type { StepProps } from './StepProps';
import styles from './Onboarding.module.css';
import w from './Wallet.module.css';

const KEY_PLACEHOLDER = 'zpub6rLk9Yd2mQe4Tc7vWnX3sPf8uJhA5bGz…  paste here';

const CARD_LOOK: BalanceCardLook = {
  card: styles.preview,
  label: w.badge,
  figure: styles.previewMain,
  unit: w.unit,
  sub: styles.previewAlt,
};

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

function StepBalance({ badge, icon, btc }: { badge: string; icon: 'shield' | 'check'; btc: number }) {
  return (
    <BalanceCard
      look={CARD_LOOK}
      format={btcGrouped}
      withSats={false}
      btc={btc}
      label={
        <>
          {icon === 'shield' ? <ShieldGlyph /> : <CheckGlyph />}
          {badge}
        </>
      }
    />
  );
}

/** What the step holds besides the key's scan, which the shared preview keeps. */
interface StepState {
  /** The typed-balance form rather than the key's. */
  manual: boolean;
  keyText: string;
  amountText: string;
  error: string | null;
  /** What is being stored, if anything. */
  saving: 'key' | 'manual' | null;
  done: boolean;
  guideOpen: boolean;
  guide: number;
}

type StepAction =
  | { type: 'keyText'; text: string }
  | { type: 'amountText'; text: string }
  | { type: 'typeBalance' }
  | { type: 'useKey' }
  | { type: 'failed'; message: string }
  | { type: 'clearError' }
  | { type: 'saving'; what: 'key' | 'manual' }
  | { type: 'balanceSaved' }
  | { type: 'abandonScan' }
  | { type: 'toggleGuide' }
  | { type: 'showGuide'; index: number };

function stepReducer(state: StepState, action: StepAction): StepState {
  switch (action.type) {
    case 'keyText':
      return { ...state, keyText: action.text, error: null };
    case 'amountText':
      return { ...state, amountText: sanitizeAmountInput(action.text) };
    case 'typeBalance':
      return { ...state, manual: true };
    case 'useKey':
      return { ...state, manual: false, error: null };
    case 'failed':
      return { ...state, saving: null, error: action.message };
    case 'clearError':
      return { ...state, error: null };
    case 'saving':
      return { ...state, saving: action.what, error: null };
    case 'balanceSaved':
      return { ...state, saving: null, manual: true, done: true };
    case 'abandonScan':
      return { ...state, manual: true, error: null, saving: null };
    case 'toggleGuide':
      return { ...state, guideOpen: !state.guideOpen };
    case 'showGuide':
      return { ...state, guide: action.index, guideOpen: true };
  }
}

function initialState({ walletConnected, walletManual }: StepProps['answers']): StepState {
  return {
    manual: walletConnected && walletManual,
    keyText: '',
    amountText: '',
    error: null,
    saving: null,
    done: walletConnected,
    guideOpen: false,
    guide: 0,
  };
}

export function WalletStep({
  answers,
  update,
  next,
  slowAfterMs = SLOW_PREVIEW_MS,
}: StepProps & { slowAfterMs?: number }) {
  const [state, dispatch] = useReducer(stepReducer, answers, initialState);
  const { manual, keyText, amountText, error, saving, guideOpen, guide } = state;
  const scan = useXpubPreview(slowAfterMs);
  const { preview } = scan;

  const connect = () => {
    dispatch({ type: 'clearError' });
    const check = checkWalletKey(keyText, XPUB_ONBOARDING_MESSAGES);
    if (!check.ok) {
      dispatch({ type: 'failed', message: check.message });
      return;
    }
    void scan.start(check.key).then((failure) => {
      if (failure) dispatch({ type: 'failed', message: failure });
    });
  };

  const abandonScan = () => {
    scan.stop();
    scan.resetProgress();
    dispatch({ type: 'abandonScan' });
  };

  const saveKey = async () => {
    if (!preview) return;
    const current = scan.supersede();
    dispatch({ type: 'saving', what: 'key' });
    try {
      const r = await walletSync({ xpub: preview.key, balance_btc: preview.balance });
      if (!current()) return;
      update({ walletConnected: true, walletBtc: balanceOf(r.balance_btc), walletManual: false });
      next();
    } catch (e) {
      if (!current()) return;
      dispatch({ type: 'failed', message: failureText(e) });
    }
  };

  const saveBalance = async () => {
    dispatch({ type: 'saving', what: 'manual' });
    try {
      const r = await walletSync({ manual_btc: amountOf(amountText) });
      update({ walletConnected: true, walletBtc: balanceOf(r.balance_btc), walletManual: true });
      dispatch({ type: 'balanceSaved' });
    } catch (e) {
      dispatch({ type: 'failed', message: failureText(e) });
    }
  };

  const errorLine = error && (
    <p className={styles.error} role="alert">
      {error}
    </p>
  );

  if (saving === 'manual') {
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

  if (scan.scanning || saving === 'key') {
    return (
      <div className={`${styles.column} ${styles.centered}`}>
        <StepTitle title="Reading your wallet" />
        <p className={styles.text}>
          Live query to public blockchain history. This could take a while — nothing here can move your funds.
        </p>
        <ScanRing fraction={ringFraction(scan.count)} className={w.ring} />
        <p className={styles.note} role="status">
          {scan.count > 0 ? `Scanned ${scan.count} addresses…` : 'Scanning addresses for your balance…'}
        </p>
        {scan.slow && (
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

  if (preview) {
    return (
      <>
        <StepTitle title="Found it." />
        <p className={styles.text}>Confirm this is your wallet — nothing is saved until you do.</p>
        <StepBalance badge=" PREVIEW · READ-ONLY" icon="shield" btc={preview.balance} />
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
              scan.clear();
              dispatch({ type: 'clearError' });
            }}
          >
            Use a different key
          </Button>
        </div>
      </>
    );
  }

  if (state.done) {
    const typed = answers.walletManual;
    return (
      <>
        <StepTitle title={typed ? 'Balance saved' : 'Found it.'} />
        <StepBalance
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
  const shownGuide = guideOpen ? WALLET_GUIDES[guide] : undefined;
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
            onChange={(v) => dispatch({ type: 'amountText', text: v })}
            hint={amount > 0 ? `≈ ${fmtFiat(btcToUsd(amount))} at today's price` : ''}
          />
          {errorLine}
          <button type="button" className={styles.link} onClick={() => dispatch({ type: 'useKey' })}>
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
              onChange={(e) => dispatch({ type: 'keyText', text: e.target.value })}
            />
          </div>
          {errorLine}
          <button type="button" className={styles.link} onClick={() => dispatch({ type: 'typeBalance' })}>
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
              onClick={() => dispatch({ type: 'toggleGuide' })}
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
                  onClick={() => dispatch({ type: 'showGuide', index: i })}
                >
                  {g.name}
                </button>
              ))}
            </div>
            {shownGuide && (
              <div id="wallet-guide" className={w.guide}>
                <p className={w.explainTitle}>{shownGuide.name}</p>
                <ol>
                  {shownGuide.steps.map((s) => (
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
