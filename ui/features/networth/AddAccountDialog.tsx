// The add-account window: a choice step, then a form for an asset or a
// liability typed in the display currency.
import { useEffect, useId, useRef, useState, type RefObject } from 'react';
import { createAccount } from '../../data/cache';
import { fiatToUsd, getActiveSymbol } from '../../market/currency';
import { TodayPriceHint } from '../ui/TodayPriceHint';
import { readAmount } from '../transactions/amount';
import { FiatField } from '../transactions/Pickers';
import { Button, ChoiceButton, Dialog } from '../ui';
import { HAND_MADE_TYPES } from './accountTypes';
import styles from './Finances.module.css';
import form from '../transactions/Txn.module.css';

export const ADD_FAILED = "Couldn't add — check your connection and try again.";

export type AddStart = 'choice' | 'liability';

// arrow keys in the type grid of three columns
const ARROW_STEP: Readonly<Record<string, number>> = { ArrowRight: 1, ArrowLeft: -1, ArrowDown: 3, ArrowUp: -3 };

export interface AddAccountDialogProps {
  open: boolean;
  /** The step it opens at: the choice, or the form for a liability. */
  start: AddStart;
  onClose: () => void;
  /** Opens the bank-sync window; without it "Link an institution" is not offered. */
  onLinkBank?: () => void;
  /** Opens the accounts import; without it "Import from a spreadsheet" is not offered. */
  onImport?: () => void;
  /** Where focus goes on closing when the button that opened the window is gone. */
  fallbackFocus?: RefObject<HTMLElement | null>;
}

/** Mounted afresh for each opening, so every opening starts with empty fields and "Cash". */
export function AddAccountDialog({ open, start, onClose, onLinkBank, onImport, fallbackFocus }: AddAccountDialogProps) {
  const liability = start === 'liability';
  const [step, setStep] = useState<'choice' | 'form'>(liability ? 'form' : 'choice');
  const [name, setName] = useState('');
  const [type, setType] = useState<string>('Cash');
  const [amount, setAmount] = useState('');
  const [busy, setBusy] = useState(false);
  const [failed, setFailed] = useState(false);
  const nameRef = useRef<HTMLInputElement>(null);
  const choiceRef = useRef<HTMLButtonElement>(null);
  const moved = useRef(false);
  const ids = { name: useId(), type: useId() };

  // the window stays open between steps: move focus to the new step's first control
  useEffect(() => {
    if (!moved.current) {
      moved.current = true;
      return;
    }
    (step === 'form' ? nameRef.current : choiceRef.current)?.focus();
  }, [step]);

  const value = readAmount(amount);
  const usable = name.trim() !== '' && value > 0 && !busy;

  const add = async () => {
    if (!usable) return;
    setBusy(true);
    setFailed(false);
    const r = await createAccount({
      name: name.trim(),
      type: liability ? 'Other' : type,
      balanceUsd: fiatToUsd(value),
      isLiability: liability,
    });
    setBusy(false);
    if (r.error) {
      setFailed(true);
      return;
    }
    onClose();
  };

  if (step === 'choice') {
    return (
      <Dialog open={open} onClose={onClose} title="Add accounts" width={460} fallbackFocus={fallbackFocus}>
        <p className={styles.dialogLead}>Link a bank for automatic sync, or add anything you track by hand.</p>
        <div className={styles.searchSoon} aria-disabled="true">
          <SearchGlyph />
          <span>Search institutions — coming soon</span>
        </div>
        <div className={styles.choices}>
          {onLinkBank && (
            <ChoiceButton
              glyph={<BankGlyph />}
              title="Link an institution"
              description="Automatic sync via Plaid"
              onClick={() => {
                onClose();
                onLinkBank();
              }}
            />
          )}
          <ChoiceButton
            buttonRef={choiceRef}
            glyph="+"
            title="Add something else"
            description="Cash, property, or other"
            onClick={() => setStep('form')}
          />
          {onImport && (
            <ChoiceButton
              glyph={<SheetGlyph />}
              title="Import from a spreadsheet"
              description="Excel, OpenDocument or CSV"
              onClick={onImport}
            />
          )}
        </div>
      </Dialog>
    );
  }

  return (
    <Dialog
      open={open}
      onClose={onClose}
      title={liability ? 'Add liability' : 'Add something else'}
      width={460}
      initialFocus={nameRef}
      fallbackFocus={fallbackFocus}
    >
      <form
        className={form.form}
        noValidate
        onSubmit={(e) => {
          e.preventDefault();
          void add();
        }}
      >
        <p className={form.subtitle}>
          {liability
            ? 'Track what you owe — Vantrel prices it in sats too.'
            : 'Track it by hand — Vantrel prices it in sats automatically.'}
        </p>
        <div>
          <label htmlFor={ids.name} className={form.fieldLabel}>
            NAME
          </label>
          <input
            ref={nameRef}
            id={ids.name}
            className={form.input}
            placeholder={liability ? 'e.g. Visa card' : 'e.g. Ally Savings'}
            autoComplete="off"
            value={name}
            onChange={(e) => setName(e.target.value)}
          />
        </div>
        {!liability && (
          <div>
            <p id={ids.type} className={form.fieldLabel}>
              TYPE
            </p>
            <div className={styles.typeGrid} role="radiogroup" aria-labelledby={ids.type}>
              {HAND_MADE_TYPES.map((t, i) => (
                <button
                  key={t}
                  type="button"
                  role="radio"
                  aria-checked={type === t}
                  // one stop in the tab order; the arrow keys move the choice
                  tabIndex={type === t ? 0 : -1}
                  className={`${styles.typeBtn} ${type === t ? styles.typeOn : ''}`}
                  onClick={() => setType(t)}
                  onKeyDown={(e) => {
                    const step = ARROW_STEP[e.key];
                    if (!step) return;
                    e.preventDefault();
                    const next = (i + step + HAND_MADE_TYPES.length) % HAND_MADE_TYPES.length;
                    const nextType = HAND_MADE_TYPES[next];
                    if (nextType) setType(nextType);
                    (e.currentTarget.parentElement?.children[next] as HTMLElement | undefined)?.focus();
                  }}
                >
                  {t}
                </button>
              ))}
            </div>
          </div>
        )}
        <div>
          <FiatField
            label={liability ? 'AMOUNT OWED' : 'BALANCE'}
            value={amount}
            onChange={setAmount}
            symbol={getActiveSymbol()}
          />
          <TodayPriceHint amount={value} always className={form.hint} />
        </div>
        {failed && (
          <p className={form.fieldError} role="alert">
            {ADD_FAILED}
          </p>
        )}
        <div className={styles.formButtons}>
          <Button type="submit" variant="primary" disabled={!usable} busy={busy}>
            {busy ? 'Adding…' : liability ? 'Add liability' : 'Add account'}
          </Button>
          {liability ? (
            <Button variant="ghost" onClick={onClose}>
              Cancel
            </Button>
          ) : (
            <Button variant="ghost" onClick={() => setStep('choice')}>
              Back
            </Button>
          )}
        </div>
      </form>
    </Dialog>
  );
}

function SearchGlyph() {
  return (
    <svg width="16" height="16" viewBox="0 0 16 16" fill="none" aria-hidden="true" focusable="false">
      <circle cx="7" cy="7" r="4.5" stroke="currentColor" strokeWidth="1.6" />
      <path d="M10.5 10.5L14 14" stroke="currentColor" strokeWidth="1.6" strokeLinecap="round" />
    </svg>
  );
}

function BankGlyph() {
  return (
    <svg width="18" height="18" viewBox="0 0 18 18" fill="none" aria-hidden="true" focusable="false">
      <path
        d="M2.5 7L9 3l6.5 4M3.5 15.5h11M4.5 8v5.5M9 8v5.5M13.5 8v5.5"
        stroke="currentColor"
        strokeWidth="1.6"
        strokeLinecap="round"
        strokeLinejoin="round"
      />
    </svg>
  );
}

function SheetGlyph() {
  return (
    <svg width="18" height="18" viewBox="0 0 18 18" fill="none" aria-hidden="true" focusable="false">
      <rect x="2.5" y="2.5" width="13" height="13" rx="2" stroke="currentColor" strokeWidth="1.6" />
      <path d="M2.5 7h13M2.5 11h13M7 7v8.5" stroke="currentColor" strokeWidth="1.6" />
    </svg>
  );
}
