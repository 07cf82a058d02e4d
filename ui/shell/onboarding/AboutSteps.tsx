// Questions about the user: name, motivations, journey, conviction, stacking, storage.
import { useEffect, useRef, useState } from 'react';
import { isStepValid, nameError, NAME_MAX, toggleMany, toggleMotivation } from './answers';
import { CONVICTIONS, JOURNEYS, MOTIVATIONS, STACKING, STORAGE, findChoice } from './options';
import { ChoiceList, ExtraText, Question } from './parts';
import type { StepProps } from './StepProps';
import styles from './Onboarding.module.css';

const NAME_FOCUS_DELAY_MS = 350;

export function NameStep({ answers, update, next }: StepProps) {
  const [typed, setTyped] = useState(answers.name);
  const input = useRef<HTMLInputElement>(null);
  useEffect(() => {
    const t = setTimeout(() => input.current?.focus(), NAME_FOCUS_DELAY_MS);
    return () => clearTimeout(t);
  }, []);
  const error = nameError(typed);
  const valid = isStepValid('name', { ...answers, name: typed });
  const submit = () => {
    if (!valid) return;
    update({ name: typed.trim() });
    next();
  };
  return (
    <Question
      title="What should we call you?"
      text="Just a first name — it shows up on your dashboard."
      valid={valid}
      onContinue={submit}
    >
      <div className={styles.fieldBlock}>
        <label htmlFor="onboarding-name" className={styles.label}>
          Your name
        </label>
        <span className={styles.fieldRow}>
          <input
            id="onboarding-name"
            ref={input}
            value={typed}
            maxLength={NAME_MAX}
            placeholder="e.g. Satoshi"
            autoComplete="given-name"
            aria-invalid={error ? true : undefined}
            aria-describedby="name-error"
            onChange={(e) => setTyped(e.target.value)}
            onKeyDown={(e) => {
              if (e.key === 'Enter') submit();
            }}
          />
        </span>
        <span className={styles.counter} aria-hidden="true">
          {typed.length} / {NAME_MAX}
        </span>
        <span id="name-error" className={styles.error} role="alert">
          {error}
        </span>
      </div>
    </Question>
  );
}

export function MotivationsStep({ answers, update, next }: StepProps) {
  const ids = MOTIVATIONS.map((m) => m.id);
  return (
    <Question
      title={['What brought you', 'to Vantrel?']}
      note="Your answer shapes how Vantrel shows you your financial picture. You can change this anytime."
      valid={isStepValid('motivations', answers)}
      onContinue={next}
    >
      <ChoiceList
        label="What brought you to Vantrel?"
        multiple
        choices={MOTIVATIONS}
        isChosen={(id) => answers.motivations.includes(id)}
        onChoose={(id) => update({ motivations: toggleMotivation(answers.motivations, id, ids) })}
      />
    </Question>
  );
}

export function JourneyStep({ answers, update, next }: StepProps) {
  const chosen = findChoice(JOURNEYS, answers.journey);
  const tone = chosen?.tone === 'accent' ? styles.replyAccent : chosen?.tone === 'positive' ? styles.replyPositive : '';
  return (
    <Question
      title={['When did you first', 'buy Bitcoin?']}
      text="No judgment — we're just getting to know you."
      valid={isStepValid('journey', answers)}
      onContinue={next}
    >
      <ChoiceList
        label="When did you first buy Bitcoin?"
        choices={JOURNEYS}
        isChosen={(id) => id === answers.journey}
        onChoose={(id) => update({ journey: id })}
      />
      <div aria-live="polite">{chosen && <p className={`${styles.reply} ${tone}`}>{chosen.reply}</p>}</div>
    </Question>
  );
}

export function ConvictionStep({ answers, update, next }: StepProps) {
  const choose = (id: string) => {
    const conviction = toggleMany(answers.conviction, id);
    update(conviction.includes('other') ? { conviction } : { conviction, convictionOther: '' });
  };
  return (
    <Question
      title="What is Bitcoin to you?"
      text="Select all that apply."
      note="There's no wrong answer — we're genuinely curious."
      valid={isStepValid('conviction', answers)}
      onContinue={next}
    >
      <ChoiceList
        label="What is Bitcoin to you?"
        multiple
        choices={CONVICTIONS}
        isChosen={(id) => answers.conviction.includes(id)}
        onChoose={choose}
        under={(id) =>
          id === 'other' && (
            <ExtraText
              label="What Bitcoin is to you"
              value={answers.convictionOther}
              maxLength={80}
              placeholder="Tell us what (optional)"
              onChange={(convictionOther) => update({ convictionOther })}
            />
          )
        }
      />
    </Question>
  );
}

export function StackingStep({ answers, update, next }: StepProps) {
  return (
    <Question
      title="How often do you stack Bitcoin?"
      text="However you do it, Vantrel keeps up."
      valid={isStepValid('stacking', answers)}
      onContinue={next}
    >
      <ChoiceList
        label="How often do you stack Bitcoin?"
        choices={STACKING}
        isChosen={(id) => id === answers.stacking}
        onChoose={(id) => update({ stacking: id })}
      />
    </Question>
  );
}

export function StorageStep({ answers, update, next }: StepProps) {
  return (
    <Question
      title={['Where does most of', 'your Bitcoin live?']}
      text="Just context for now — there's nothing to connect."
      valid={isStepValid('storage', answers)}
      onContinue={next}
    >
      <ChoiceList
        label="Where does most of your Bitcoin live?"
        choices={STORAGE}
        isChosen={(id) => id === answers.storage}
        onChoose={(id) => update({ storage: id })}
      />
      <p className={styles.reassure}>
        We're not asking you to connect anything. You'll link a wallet securely later —{' '}
        <strong>only when you're ready</strong>.
      </p>
    </Question>
  );
}
