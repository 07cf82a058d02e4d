// The goal editor: a new goal, or changes to a stored one, in bitcoin or in
// money, with the monthly pace and what is already saved.
import { useId, useRef, useState, type ReactNode } from 'react';
import { btcToUsd, fmtFiat, getActiveSymbol, sanitizeFiatInput } from '../../market/currency';
import { TodayPriceHint } from '../ui/TodayPriceHint';
import { useBtcPriceValue } from '../../hooks/usePrice';
import { readAmount } from '../transactions/amount';
import { Button, Dialog } from '../ui';
import { canSave, initialForm, saveGoalForm, type GoalForm, type GoalUnit, type StoredGoal } from './editor';
import { createGoal, setPrimaryGoal, updateGoal } from './ops';
import fields from '../transactions/Txn.module.css';
import styles from './Goals.module.css';

export const SAVE_FALLBACK = "Couldn't save — try again.";

const OPS = { create: createGoal, update: updateGoal, setPrimary: setPrimaryGoal };

const TYPES: { unit: GoalUnit; title: string; text: string }[] = [
  { unit: 'btc', title: 'Bitcoin goal', text: 'Stack an amount' },
  { unit: 'usd', title: 'Savings goal', text: 'Save for something' },
];

const PLACEHOLDERS: Record<GoalUnit, { name: string; target: string; monthly: string }> = {
  btc: { name: 'e.g. Stack 1 BTC', target: '1.0', monthly: '0.01' },
  usd: { name: 'e.g. Japan trip', target: '5,000', monthly: '400' },
};

export interface GoalEditorProps {
  open: boolean;
  onClose: () => void;
  /** The goal to edit; a new goal when absent. */
  goal?: StoredGoal | null;
  /** The goal being edited is the primary one: its switch stays on. */
  isPrimaryGoal?: boolean;
  /** No goal exists yet: a new one starts as primary. */
  firstGoal?: boolean;
}

export function GoalEditor({ open, onClose, goal = null, isPrimaryGoal = false, firstGoal = false }: GoalEditorProps) {
  const [form, setForm] = useState<GoalForm>(() => {
    const f = initialForm(goal, firstGoal);
    return isPrimaryGoal ? { ...f, isPrimary: true } : f;
  });
  const [saving, setSaving] = useState(false);
  const [error, setError] = useState<string | null>(null);
  const nameRef = useRef<HTMLInputElement>(null);
  const ids = { type: useId(), name: useId(), primary: useId() };
  const editing = goal !== null;
  const ph = PLACEHOLDERS[form.unit];
  const set = (patch: Partial<GoalForm>) => setForm((f) => ({ ...f, ...patch }));

  const save = async () => {
    if (saving || !canSave(form)) return;
    setSaving(true);
    setError(null);
    const err = await saveGoalForm(form, goal, OPS);
    setSaving(false);
    if (err !== null) {
      setError(err.trim() ? err : SAVE_FALLBACK);
      return;
    }
    onClose();
  };

  return (
    <Dialog
      open={open}
      onClose={onClose}
      title={editing ? 'Edit goal' : 'Set a goal'}
      width={500}
      initialFocus={nameRef}
    >
      <form
        className={fields.form}
        noValidate
        onSubmit={(e) => {
          e.preventDefault();
          void save();
        }}
      >
        <p className={fields.subtitle}>
          Give your money a destination. Vantrel shows the pace — and how spending nudges the date.
        </p>

        <div>
          <div className={fields.fieldLabel} id={ids.type}>
            GOAL TYPE
          </div>
          <div className={styles.types} role="group" aria-labelledby={ids.type}>
            {TYPES.map((t) => (
              <button
                key={t.unit}
                type="button"
                aria-pressed={form.unit === t.unit}
                className={`${styles.type} ${form.unit === t.unit ? styles.typeOn : ''}`}
                onClick={() => set({ unit: t.unit })}
              >
                <span className={styles.typeTitle}>{t.title}</span>
                <span className={styles.typeText}>{t.text}</span>
              </button>
            ))}
          </div>
        </div>

        <div>
          <label htmlFor={ids.name} className={fields.fieldLabel}>
            What are you saving for?
          </label>
          <input
            id={ids.name}
            ref={nameRef}
            className={fields.input}
            placeholder={ph.name}
            autoComplete="off"
            value={form.name}
            onChange={(e) => set({ name: e.target.value })}
          />
        </div>

        <AmountField
          label="Target amount"
          unit={form.unit}
          placeholder={ph.target}
          value={form.target}
          onChange={(v) => set({ target: v })}
        />
        <AmountField
          label="Monthly pace"
          optional
          unit={form.unit}
          placeholder={ph.monthly}
          value={form.monthly}
          onChange={(v) => set({ monthly: v })}
        />
        <AmountField
          label="Already saved"
          optional
          unit={form.unit}
          placeholder="0"
          value={form.saved}
          onChange={(v) => set({ saved: v })}
        />

        <div className={styles.switchRow}>
          <div>
            <div className={styles.switchTitle} id={ids.primary}>
              Primary goal
            </div>
            <div className={styles.switchText}>The one your dashboard tracks.</div>
          </div>
          <button
            type="button"
            role="switch"
            aria-checked={form.isPrimary}
            aria-labelledby={ids.primary}
            disabled={isPrimaryGoal}
            className={`${styles.switch} ${form.isPrimary ? styles.switchOn : ''}`}
            onClick={() => set({ isPrimary: !form.isPrimary })}
          >
            <span className={styles.knob} />
          </button>
        </div>

        {error !== null && (
          <p className={styles.error} role="alert">
            {error}
          </p>
        )}

        <Button type="submit" variant="accent" block busy={saving} disabled={!canSave(form)}>
          {saving ? 'Saving…' : editing ? 'Save changes' : 'Create goal'}
        </Button>
      </form>
    </Dialog>
  );
}

interface AmountFieldProps {
  label: string;
  optional?: boolean;
  unit: GoalUnit;
  placeholder: string;
  value: string;
  onChange: (text: string) => void;
}

/** An amount in the goal's unit: the currency symbol in front, or "BTC" behind, and its worth today under it. */
function AmountField({ label, optional, unit, placeholder, value, onChange }: AmountFieldProps) {
  const id = useId();
  const hintId = `${id}-hint`;
  const amount = readAmount(value);
  return (
    <div>
      <label htmlFor={id} className={fields.fieldLabel}>
        {label}
        {optional && <span className={styles.optional}> · optional</span>}
      </label>
      <div className={styles.amount}>
        {unit === 'usd' && (
          <span className={styles.affix} aria-hidden="true">
            {getActiveSymbol()}
          </span>
        )}
        <input
          id={id}
          className={styles.amountInput}
          inputMode="decimal"
          autoComplete="off"
          placeholder={placeholder}
          value={value}
          aria-describedby={hintId}
          onChange={(e) => onChange(sanitizeFiatInput(e.target.value))}
        />
        {unit === 'btc' && (
          <span className={styles.affix} aria-hidden="true">
            BTC
          </span>
        )}
      </div>
      {unit === 'usd' ? (
        <TodayPriceHint amount={amount} className={fields.hint} id={hintId} />
      ) : (
        <BtcWorth btc={amount} id={hintId} />
      )}
    </div>
  );
}

/** "≈ $60,000 at today's price" under a BTC amount; a blank line for 0 so the layout does not jump. */
function BtcWorth({ btc, id }: { btc: number; id: string }) {
  useBtcPriceValue();
  let line: ReactNode = ' ';
  if (btc > 0)
    line = (
      <>
        ≈ <strong>{fmtFiat(btcToUsd(btc))}</strong> at today&apos;s price
      </>
    );
  return (
    <div className={fields.hint} id={id}>
      {line}
    </div>
  );
}
