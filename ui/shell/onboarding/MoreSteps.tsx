// The last questions: demographics, nudges, discovery, and how bitcoin is written.
import { useEffect } from 'react';
import { getActiveSymbol, sanitizeAmountInput, usdToBtc } from '../../market/currency';
import { AGE_MAX, AGE_MIN, isStepValid, settleAge, type NotifAnswers } from './answers';
import { BTC_DENOMS, DISCOVERY, GENDERS } from './options';
import { ChoiceList, ExtraText, Question } from './parts';
import { btcText, satsText } from './format';
import type { StepProps } from './StepProps';
import styles from './Onboarding.module.css';

export function DemographicsStep({ answers, update, next }: StepProps) {
  const ageNumber = settleAge(answers.age);
  return (
    <Question
      title={['A little about', 'you']}
      text="Helps Vantrel tailor long-term projections — retirement timelines, milestone pacing. Totally optional."
      valid
      onContinue={next}
    >
      <p className={styles.section} id="gender-label">
        GENDER
      </p>
      <div className={styles.pills} role="group" aria-labelledby="gender-label">
        {GENDERS.map((g) => (
          <button
            key={g.id}
            type="button"
            aria-pressed={answers.gender === g.id}
            className={`${styles.pill} ${g.id === 'na' ? styles.pillWide : ''}`}
            onClick={() => update({ gender: answers.gender === g.id ? '' : g.id })}
          >
            {g.title}
          </button>
        ))}
      </div>
      <p className={styles.section} id="age-label">
        AGE
      </p>
      <div className={styles.fieldRow}>
        <input
          aria-labelledby="age-label"
          inputMode="numeric"
          maxLength={3}
          value={String(answers.age)}
          onChange={(e) => update({ age: e.target.value.replace(/\D/g, '').slice(0, 3) })}
          onBlur={() => update({ age: settleAge(answers.age) })}
        />
        <span className={styles.affix}>years</span>
      </div>
      <input
        type="range"
        className={styles.range}
        aria-label="Age"
        min={AGE_MIN}
        max={AGE_MAX}
        value={ageNumber}
        onChange={(e) => update({ age: Number(e.target.value) })}
      />
      <div className={styles.captions} aria-hidden="true">
        <span>13</span>
        <span>Type or drag to set your age</span>
        <span>99</span>
      </div>
    </Question>
  );
}

function SwitchRow({ title, sub, on, onToggle }: { title: string; sub: string; on: boolean; onToggle: () => void }) {
  return (
    <div className={styles.switchRow}>
      <span className={styles.cardText}>
        <span className={styles.cardTitle}>{title}</span>
        <span className={styles.cardSub}>{sub}</span>
      </span>
      <button
        type="button"
        role="switch"
        aria-checked={on}
        aria-label={title}
        className={styles.switch}
        onClick={onToggle}
      />
    </div>
  );
}

export function NotifsStep({ answers, update, next }: StepProps) {
  const n = answers.notifs;
  const set = (patch: Partial<NotifAnswers>) => update({ notifs: { ...n, ...patch } });
  const leak = answers.wastefulName.trim();
  return (
    <Question
      title={['When should Vantrel', 'reach out?']}
      text="Only the nudges that help. Never noise."
      note="You can change these anytime in Settings. Vantrel will never spam you."
      valid
      onContinue={next}
    >
      <div className={styles.list}>
        <SwitchRow
          title="Weekly summary"
          sub="A calm Bitcoin summary every week"
          on={n.weekly}
          onToggle={() => set({ weekly: !n.weekly })}
        />
        <SwitchRow
          title={`${leak || 'Your leak'} alert`}
          sub={leak ? `When your ${leak} spending crosses a limit` : 'When your spending crosses a limit'}
          on={n.wasteful}
          onToggle={() => set({ wasteful: !n.wasteful })}
        />
        {n.wasteful && (
          <label className={styles.inlineField}>
            Alert me past <span>{getActiveSymbol().trim()}</span>
            <input
              inputMode="decimal"
              value={String(n.wastefulThreshold)}
              placeholder="100"
              onChange={(e) => set({ wastefulThreshold: sanitizeAmountInput(e.target.value) })}
            />
            /mo
          </label>
        )}
        <SwitchRow
          title="Goal milestones"
          sub="When you hit 25 / 50 / 75% of a goal"
          on={n.milestone}
          onToggle={() => set({ milestone: !n.milestone })}
        />
        <SwitchRow
          title="Balance updates"
          sub="When your BTC moves significantly"
          on={n.balance}
          onToggle={() => set({ balance: !n.balance })}
        />
      </div>
    </Question>
  );
}

export function DiscoveryStep({ answers, update, next }: StepProps) {
  const choose = (id: string) =>
    update(id === answers.discovery ? { discovery: '', discoveryOther: '' } : { discovery: id });
  return (
    <Question
      title={['How did you find out', 'about Vantrel?']}
      text="Helps us know where to show up more."
      valid={isStepValid('discovery', answers)}
      onContinue={next}
    >
      <ChoiceList
        label="How did you find out about Vantrel?"
        columns={2}
        choices={DISCOVERY}
        isChosen={(id) => id === answers.discovery}
        onChoose={choose}
      />
      {answers.discovery === 'other' && (
        <ExtraText
          label="Where you heard of Vantrel"
          value={answers.discoveryOther}
          maxLength={80}
          placeholder="Tell us where (optional)"
          onChange={(discoveryOther) => update({ discoveryOther })}
        />
      )}
    </Question>
  );
}

const EXAMPLE_USD = 100;

export function BtcDenomStep({ answers, update, next }: StepProps) {
  const own = answers.walletBtc > 0;
  const btc = own ? answers.walletBtc : usdToBtc(EXAMPLE_USD);
  const chosen = answers.btcDenom;
  // the earlier "Sats-first" or "BTC-first" answer already says which
  const earlier = answers.denom === 'sats' || answers.denom === 'btc' ? answers.denom : null;
  useEffect(() => {
    if (!chosen && earlier) update({ btcDenom: earlier });
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, []);
  return (
    <Question
      title="How should we show your Bitcoin?"
      text="Affects balances and amounts throughout the app. Change it anytime in settings."
      valid={isStepValid('btcdenom', answers)}
      onContinue={next}
    >
      <div className={styles.preview} aria-live="polite">
        <div className={styles.previewHead}>
          <span>{own ? 'Your wallet' : 'Example'}</span>
          <span>PREVIEW</span>
        </div>
        {chosen ? (
          <div className={styles.previewMain}>{chosen === 'sats' ? satsText(btc) : btcText(btc)}</div>
        ) : (
          <div className={styles.previewAlt}>Pick a format below</div>
        )}
      </div>
      <ChoiceList
        label="Bitcoin format"
        choices={BTC_DENOMS}
        isChosen={(id) => id === chosen}
        onChoose={(id) => update({ btcDenom: id as 'sats' | 'btc' })}
      />
    </Question>
  );
}
