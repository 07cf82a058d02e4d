// The "/onboarding" page: one step at a time, the draft kept as the user goes.
import { useCallback, useEffect, useRef, useState, type ComponentType, type ReactNode } from 'react';
import { nowMs } from '../../data/clock';
import { isCurrencyCode, setActiveCurrency } from '../../market/currency';
import { useBtcPrice } from '../../hooks/usePrice';
import type { Answers } from './answers';
import { clearDraft, draftStorage, dropStoredDraft, loadDraft, writeDraftAnswers, writeDraftIndex } from './draft';
import { LAST_STEP, backDisabled, hasTopBar, progressSegments, stepAt, type StepKey } from './steps';
import { createPageSaver } from './store';
import { TopBar } from './TopBar';
import { SaveNotice } from '../frame/SaveNotice';
import { IntroStep } from './IntroStep';
import { ConvictionStep, JourneyStep, MotivationsStep, NameStep, StackingStep, StorageStep } from './AboutSteps';
import { CurrencyStep, DenomStep, GoalStep, WeakStep } from './MoneySteps';
import { BtcDenomStep, DemographicsStep, DiscoveryStep, NotifsStep } from './MoreSteps';
import { BuildingStep, DoneStep, RevealStep } from './FlowSteps';
import { WalletStep } from './WalletStep';
import { AccountsStep } from './AccountsStep';
import type { StepProps } from './StepProps';
import styles from './Onboarding.module.css';

const QUESTIONS: Partial<Record<StepKey, ComponentType<StepProps>>> = {
  name: NameStep,
  motivations: MotivationsStep,
  journey: JourneyStep,
  conviction: ConvictionStep,
  stacking: StackingStep,
  storage: StorageStep,
  currency: CurrencyStep,
  denom: DenomStep,
  weak: WeakStep,
  goal: GoalStep,
  demographics: DemographicsStep,
  notifs: NotifsStep,
  discovery: DiscoveryStep,
  btcdenom: BtcDenomStep,
  wallet: WalletStep,
  accounts: AccountsStep,
  reveal: RevealStep,
};

export const DRAFT_NOT_KEPT =
  "Your answers can't be kept as a draft on this computer right now, so leaving before the end would lose them. " +
  'Everything is saved when you finish.';

/**
 * Local storage may be full or unavailable; the questionnaire goes on without
 * its draft, and says so. False when the write failed.
 */
function keep(write: (storage: Storage) => void): boolean {
  try {
    const storage = draftStorage();
    if (!storage) throw new Error('no session storage');
    write(storage);
    return true;
  } catch (e) {
    console.error('[onboarding] draft not saved:', e);
    return false;
  }
}

function resume() {
  dropStoredDraft();
  const storage = draftStorage();
  const r = storage ? loadDraft(storage, nowMs()) : loadDraft(emptyStorage(), nowMs());
  if (isCurrencyCode(r.answers.currency)) setActiveCurrency(r.answers.currency);
  return r;
}

function emptyStorage(): Storage {
  return { length: 0, getItem: () => null, setItem() {}, removeItem() {}, clear() {}, key: () => null };
}

export interface OnboardingPageProps {
  /** Where "Enter Vantrel" goes once everything is saved. */
  onFinished?: () => void;
}

export function OnboardingPage({ onFinished = () => window.location.replace('/overview') }: OnboardingPageProps) {
  useBtcPrice();
  const [start] = useState(resume);
  const [answers, setAnswers] = useState<Answers>(start.answers);
  const [index, setIndex] = useState(start.index);
  const [saver] = useState(createPageSaver);
  const [scrolled, setScrolled] = useState(false);
  const [draftKept, setDraftKept] = useState(true);
  const scroller = useRef<HTMLDivElement>(null);
  const page = useRef<HTMLDivElement>(null);
  const first = useRef({ answers: true, index: true });

  useEffect(() => {
    if (first.current.answers) {
      first.current.answers = false;
      return;
    }
    setDraftKept(keep((st) => writeDraftAnswers(st, answers, nowMs())));
  }, [answers]);

  // A new step starts the keyboard at the top of the page, unless the step put
  // it in a field of its own or it stayed on Back.
  useEffect(() => {
    const active = document.activeElement;
    if (!active || active === document.body || !page.current?.contains(active))
      page.current?.focus({ preventScroll: true });
  }, [index]);

  useEffect(() => {
    scroller.current?.scrollTo?.({ top: 0 });
    setScrolled(false);
    if (first.current.index) {
      first.current.index = false;
      return;
    }
    setDraftKept(keep((st) => writeDraftIndex(st, index)));
  }, [index]);

  const update = useCallback((patch: Partial<Answers>) => setAnswers((a) => ({ ...a, ...patch })), []);
  const next = useCallback(() => setIndex((i) => Math.min(i + 1, LAST_STEP)), []);
  const back = useCallback(() => setIndex((i) => (backDisabled(i) ? i : i - 1)), []);

  const answersRef = useRef(answers);
  answersRef.current = answers;
  const onBuilding = useCallback(() => {
    if (!saver.attempted) void saver.save(answersRef.current);
  }, [saver]);
  const finish = useCallback(async () => {
    const result = await saver.save(answersRef.current, true);
    if (result.ok) {
      keep(clearDraft);
      onFinished();
    }
    return result;
  }, [saver, onFinished]);

  const step = stepAt(index);
  const Question = QUESTIONS[step.key];
  // A skipped goal step makes no goal, even one half filled in before skipping.
  const skip =
    step.key === 'goal'
      ? () => {
          update({ goal: {} });
          next();
        }
      : next;
  const props: StepProps = { answers, update, next };
  let body: ReactNode;
  if (step.key === 'intro') body = <IntroStep key="intro" next={next} />;
  else if (step.key === 'building') body = <BuildingStep key="building" {...props} onReached={onBuilding} />;
  else if (step.key === 'done') body = <DoneStep key="done" answers={answers} finish={finish} />;
  else if (Question)
    body = (
      <div key={step.key} className={styles.column}>
        <Question {...props} />
      </div>
    );

  return (
    <div className={styles.page} ref={page} tabIndex={-1}>
      {hasTopBar(index) && (
        <TopBar
          segments={progressSegments(index)}
          backDisabled={backDisabled(index)}
          onBack={back}
          onSkip={step.skippable ? skip : undefined}
          scrolled={scrolled}
        />
      )}
      <main className={styles.scroll} ref={scroller} onScroll={(e) => setScrolled(e.currentTarget.scrollTop > 4)}>
        <div className={styles.notices}>
          <SaveNotice inset={false} />
          {!draftKept && step.key !== 'done' && (
            <p className={styles.draftNotice} role="status">
              {DRAFT_NOT_KEPT}
            </p>
          )}
        </div>
        {body}
      </main>
    </div>
  );
}
