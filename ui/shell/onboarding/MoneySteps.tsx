// Questions about money: currency, leading unit, the category to watch, the first goal.
import {
  CURRENCIES,
  CURRENCY_CODES,
  btcToUsd,
  fiatToUsd,
  fmtFiat,
  fmtBtc,
  getActiveCurrency,
  getActiveSymbol,
  sanitizeAmountInput,
  setActiveCurrency,
  usdToBtc,
  usdToFiat,
} from '../../market/currency';
import { amountOf, isStepValid, thresholdDefault } from './answers';
import { GOAL_CHOICES, WEAK_SPOTS, denomChoices, findChoice, type Denom } from './options';
import { AffixField, ChoiceList, ExtraText, Question, TextInput } from './parts';
import { usdAsBitcoin } from './format';
import type { StepProps } from './StepProps';
import styles from './Onboarding.module.css';

const CURRENCY_CHOICES = CURRENCY_CODES.map((code) => ({
  id: code,
  title: `${CURRENCIES[code].symbol.replace(/\s/g, '')} ${code}`,
  sub: CURRENCIES[code].label,
}));

export function CurrencyStep({ answers, update, next }: StepProps) {
  const choose = (code: string) => {
    if (code === answers.currency) return;
    setActiveCurrency(code);
    update({ currency: code, notifs: { ...answers.notifs, wastefulThreshold: thresholdDefault(usdToFiat(100)) } });
  };
  return (
    <Question
      title={['What currency do', 'you currently use?']}
      text="Vantrel shows every amount in your money — priced against Bitcoin underneath. You can switch anytime."
      valid={isStepValid('currency', answers)}
      onContinue={next}
    >
      <ChoiceList
        label="Display currency"
        columns={2}
        choices={CURRENCY_CHOICES}
        isChosen={(id) => id === answers.currency}
        onChoose={choose}
      />
    </Question>
  );
}

const DINNER_USD = 100;

function dinnerIn(form: Denom): string {
  return form === 'usd' ? fmtFiat(DINNER_USD) : usdAsBitcoin(DINNER_USD, form);
}

export function DenomStep({ answers, update, next }: StepProps) {
  const chosen = answers.denom;
  const others = (['usd', 'btc', 'sats'] as const).filter((f) => f !== chosen);
  return (
    <Question
      title={['How should Vantrel', 'show your money?']}
      text="This sets your default everywhere. You can switch anytime."
      note={<>That's the same {fmtFiat(DINNER_USD)} dinner, three ways. Pick what clicks for you.</>}
      valid={isStepValid('denom', answers)}
      onContinue={next}
    >
      <div className={styles.preview} aria-live="polite">
        <div className={styles.previewHead}>
          <span>Dinner out</span>
          <span>PREVIEW</span>
        </div>
        {chosen ? (
          <>
            <div className={styles.previewMain}>{dinnerIn(chosen)}</div>
            <div className={styles.previewAlt}>{others.map(dinnerIn).join(' · ')}</div>
          </>
        ) : (
          <div className={styles.previewAlt}>Pick a default below</div>
        )}
      </div>
      <ChoiceList
        label="Default display"
        choices={denomChoices(getActiveCurrency())}
        isChosen={(id) => id === chosen}
        onChoose={(id) => update({ denom: id as Denom })}
      />
    </Question>
  );
}

export function WeakStep({ answers, update, next }: StepProps) {
  const choose = (id: string) => {
    if (id === answers.weakSpot) return;
    update({ weakSpot: id, wastefulName: findChoice(WEAK_SPOTS, id)?.proposed ?? '' });
  };
  const name = answers.wastefulName.trim();
  return (
    <Question
      title={['Everyone has a leak.', "What's yours?"]}
      text="The one category that quietly drains your stack. We'll keep a friendly eye on it."
      note="Clarity, not guilt — you can rename or change this whenever."
      valid={isStepValid('weak', answers)}
      onContinue={next}
    >
      <ChoiceList
        label="The category to watch"
        choices={WEAK_SPOTS}
        isChosen={(id) => id === answers.weakSpot}
        onChoose={choose}
        under={(id) =>
          id === 'custom' && (
            <ExtraText
              label="Category name"
              value={answers.wastefulName}
              maxLength={22}
              autoFocus
              placeholder="e.g. Takeout, Sneakers, Vinyl…"
              onChange={(wastefulName) => update({ wastefulName })}
            />
          )
        }
      />
      <p className={styles.hint} aria-live="polite">
        {name && <>“{name}” becomes your category to watch.</>}
      </p>
    </Question>
  );
}

export function GoalStep({ answers, update, next }: StepProps) {
  const goal = answers.goal;
  const choose = (id: string) => {
    if (id === goal.type) return update({ goal: {} });
    const c = findChoice(GOAL_CHOICES, id)!;
    update({ goal: { type: c.id, unit: c.unit, name: c.proposed, target: '', monthly: '' } });
  };
  const editor = (id: string) => {
    const c = findChoice(GOAL_CHOICES, id)!;
    const isBtc = c.unit === 'btc';
    const target = amountOf(goal.target);
    const worth = isBtc ? fmtFiat(btcToUsd(target)) : `${fmtBtc(usdToBtc(fiatToUsd(target)))} BTC`;
    const set = (patch: Partial<typeof goal>) => update({ goal: { ...goal, ...patch } });
    return (
      <div className={styles.editor}>
        <TextInput label="Goal name" value={goal.name ?? ''} maxLength={60} onChange={(name) => set({ name })} />
        <AffixField
          label={isBtc ? 'Target (BTC)' : 'Target amount'}
          prefix={isBtc ? undefined : getActiveSymbol()}
          suffix={isBtc ? 'BTC' : undefined}
          placeholder={c.example}
          autoFocus
          value={String(goal.target ?? '')}
          onChange={(v) => set({ target: sanitizeAmountInput(v) })}
          hint={target > 0 ? `≈ ${worth} at today's price` : ''}
        />
        <AffixField
          label="Monthly contribution (optional)"
          prefix={getActiveSymbol()}
          suffix="/mo"
          value={String(goal.monthly ?? '')}
          onChange={(v) => set({ monthly: sanitizeAmountInput(v) })}
        />
      </div>
    );
  };
  return (
    <Question
      title="What are you working toward?"
      text="Goals give your Bitcoin a purpose beyond just holding. You can add more later."
      valid={isStepValid('goal', answers)}
      onContinue={next}
      continueLabel="Set this goal"
    >
      <ChoiceList
        label="Your first goal"
        choices={GOAL_CHOICES}
        isChosen={(id) => id === goal.type}
        onChoose={choose}
        under={editor}
      />
    </Question>
  );
}
