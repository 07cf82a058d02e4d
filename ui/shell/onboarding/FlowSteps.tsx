// Steps that frame the questions: the pause while the answers are saved, the
// summary of what Vantrel now knows, and the way into the app.
import { useEffect, useState } from 'react';
import { useCache } from '../../hooks/useCache';
import {
  btcToUsd,
  CURRENCY_NOUNS,
  fiatToUsd,
  fmtFiat,
  fmtSats,
  getActiveCurrency,
  isCurrencyCode,
  SATS_PER_BTC,
  usdToSats,
} from '../../market/currency';
import { Button } from '../../features/ui';
import { amountOf } from './answers';
import { buildingChips, buildingDuration, buildingTitle, chipLightsAt } from './building';
import { btcGrouped, btcText } from './format';
import { ArrowGlyph, StepTitle } from './parts';
import { NeedleMark } from '../start/NeedleMark';
import type { SaveResult } from './persist';
import type { StepProps } from './StepProps';
import styles from './Onboarding.module.css';
import flow from './Flow.module.css';

export function BuildingStep({ answers, next, onReached }: StepProps & { onReached: () => void }) {
  const [chips] = useState(() => buildingChips(answers));
  const [lit, setLit] = useState(0);
  useEffect(() => {
    onReached();
    const timers = chips.map((_, i) => setTimeout(() => setLit(i + 1), chipLightsAt(i)));
    timers.push(setTimeout(next, buildingDuration(chips.length)));
    return () => timers.forEach(clearTimeout);
    // runs once per visit of the step
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, []);
  return (
    <div className={`${styles.column} ${styles.centered}`}>
      <span className={flow.pulse}>
        <NeedleMark size={96} />
      </span>
      <StepTitle title={buildingTitle(answers.name)} />
      <p className={styles.text}>Tuning everything to how you actually think about money.</p>
      <ul className={flow.chips} aria-label="What Vantrel learned">
        {chips.map((c, i) => (
          <li key={c} className={`${flow.chip} ${i < lit ? flow.chipLit : ''}`}>
            {c}
          </li>
        ))}
      </ul>
    </div>
  );
}

export function RevealStep({ answers, next }: StepProps) {
  const { data } = useCache();
  const accounts = data.accounts;
  const walletUsd = btcToUsd(answers.walletBtc);
  const netUsd = accounts.reduce((sum, a) => sum + (a.isLiability ? -a.balanceUsd : a.balanceUsd), walletUsd);
  const goal = answers.goal;
  const target = amountOf(goal.target);
  const showGoal = Boolean(goal.name) && target > 0;
  const goalIsBtc = goal.unit === 'btc';
  const goalSats = goalIsBtc ? target * SATS_PER_BTC : usdToSats(fiatToUsd(target));
  return (
    <>
      <StepTitle title={["Here's how Vantrel", 'sees your world.']} />
      <section className={flow.reveal} aria-label="Your stack">
        <p className={flow.revealLabel}>YOUR STACK</p>
        <p className={flow.revealMain}>
          {btcGrouped(answers.walletBtc)} <span>BTC</span>
        </p>
        <p className={flow.revealSub}>
          ≈ {fmtFiat(walletUsd)} · {fmtSats(answers.walletBtc * SATS_PER_BTC)} sats
        </p>
      </section>
      {accounts.length > 0 && (
        <section className={flow.reveal} aria-label="Net worth">
          <p className={flow.revealLabel}>NET WORTH</p>
          <p className={flow.revealMain}>{fmtFiat(netUsd)}</p>
          <p className={flow.revealSub}>
            {fmtSats(usdToSats(netUsd))} sats · Bitcoin + {accounts.length} account{accounts.length === 1 ? '' : 's'}
          </p>
        </section>
      )}
      {showGoal && (
        <section className={flow.reveal} aria-label="Your goal">
          <p className={flow.revealLabel}>YOUR GOAL</p>
          <p className={flow.revealMain}>{goal.name}</p>
          <p className={flow.revealSub}>
            Target · {goalIsBtc ? btcText(target) : fmtFiat(fiatToUsd(target))} · {fmtSats(goalSats)} sats
          </p>
        </section>
      )}
      <p className={styles.note}>
        Every figure stays in sats and{' '}
        {CURRENCY_NOUNS[isCurrencyCode(answers.currency) ? answers.currency : getActiveCurrency()]} side by side. From
        here, your dashboard updates as your stack and spending move.
      </p>
      <div className={styles.actions}>
        <Button variant="primary" block onClick={next}>
          Continue
        </Button>
      </div>
    </>
  );
}

export const SAVE_FAILED_ALERT = "We couldn't save your setup. Check your connection and try again.";

interface DoneProps {
  answers: StepProps['answers'];
  finish: () => Promise<SaveResult>;
}

export function DoneStep({ answers, finish }: DoneProps) {
  const [busy, setBusy] = useState(false);
  const name = answers.name.trim();
  const walletLine = !answers.walletConnected
    ? 'Vantrel is tuned to you.'
    : answers.walletManual
      ? 'Your Bitcoin balance is saved and Vantrel is tuned to you.'
      : 'Your wallet is connected and Vantrel is tuned to you.';
  const enter = async () => {
    setBusy(true);
    const result = await finish();
    if (!result.ok) {
      window.alert(SAVE_FAILED_ALERT);
      setBusy(false);
    }
  };
  return (
    <div className={`${styles.column} ${styles.centered}`}>
      <NeedleMark size={96} />
      <StepTitle title={`You're in${name ? `, ${name}` : ''}.`} />
      <p className={flow.doneText}>
        {walletLine}
        <br />
        <br />
        Get ready to see your financial life in Bitcoin.
      </p>
      <Button variant="accent" onClick={enter} busy={busy}>
        {busy ? (
          'Loading…'
        ) : (
          <>
            Enter Vantrel <ArrowGlyph />
          </>
        )}
      </Button>
    </div>
  );
}
