// Onboarding's accounts step: the user's other accounts and debts, written to the Document as they go.
import { useEffect, useRef, useState, type FormEvent } from 'react';
import { createAccount, deleteAccount, provider, ready } from '../../data/cache';
import type { Account } from '../../data/schema';
import { fiatToUsd, fmtFiat, fmtSats, getActiveSymbol, sanitizeAmountInput, usdToSats } from '../../market/currency';
import { Button, onRadioGroupKey, radioTabIndex, useFocusOnClose } from '../../features/ui';
import { amountOf } from './answers';
import { ACCOUNT_TYPES } from './options';
import { usdAsBitcoin } from './format';
import { AffixField, ArrowGlyph, StepTitle, TextInput } from './parts';
import type { StepProps } from './StepProps';
import styles from './Onboarding.module.css';
import a from './Accounts.module.css';

type Row = Pick<Account, 'id' | 'name' | 'type' | 'balanceUsd' | 'isLiability'>;
type FormKind = 'account' | 'liability';

export const ADD_FAILED = "Couldn't add — check your connection and try again.";

export function removeFailedText(name: string): string {
  return `Couldn't remove ${name} — it is still saved.`;
}

function AccountForm({
  kind,
  unit,
  onAdded,
  onCancel,
}: {
  kind: FormKind;
  unit: 'btc' | 'sats';
  onAdded: (row: Row) => void;
  onCancel: () => void;
}) {
  const [name, setName] = useState('');
  const [type, setType] = useState<string>('Cash');
  const [amountText, setAmountText] = useState('');
  const [busy, setBusy] = useState(false);
  const [error, setError] = useState<string | null>(null);
  const liability = kind === 'liability';
  const amount = amountOf(amountText);
  const valid = name.trim() !== '' && amount > 0;

  // Enter in any field adds, as the button does, once the input is complete
  const add = async (e?: FormEvent) => {
    e?.preventDefault();
    if (!valid || busy) return;
    setBusy(true);
    setError(null);
    const input = {
      name: name.trim(),
      type: liability ? 'Other' : type,
      balanceUsd: fiatToUsd(amount),
      isLiability: liability,
    };
    const r = await createAccount(input as Parameters<typeof createAccount>[0]);
    setBusy(false);
    if (r.error || !r.id) {
      setError(ADD_FAILED);
      return;
    }
    onAdded({ id: r.id, ...input } as Row);
  };

  return (
    <form className={styles.editor} aria-label={liability ? 'Add a liability' : 'Add an account'} onSubmit={add}>
      <TextInput
        label={liability ? 'What do you owe on?' : 'Account name'}
        placeholder={liability ? 'e.g. Visa card' : 'e.g. Ally Savings'}
        value={name}
        onChange={setName}
        autoFocus
      />
      {!liability && (
        <>
          <p className={styles.section} id="account-type-label">
            TYPE
          </p>
          <div className={a.types} role="radiogroup" aria-labelledby="account-type-label" onKeyDown={onRadioGroupKey}>
            {ACCOUNT_TYPES.map((t, i) => (
              <button
                key={t}
                type="button"
                role="radio"
                aria-checked={type === t}
                className={styles.pill}
                tabIndex={radioTabIndex(
                  i,
                  ACCOUNT_TYPES.findIndex((x) => x === type),
                )}
                onClick={() => setType(t)}
              >
                {t}
              </button>
            ))}
          </div>
        </>
      )}
      <AffixField
        label={liability ? 'Amount owed' : 'Balance'}
        prefix={getActiveSymbol()}
        placeholder="0.00"
        value={amountText}
        onChange={(v) => setAmountText(sanitizeAmountInput(v))}
        hint={amount > 0 ? `≈ ${usdAsBitcoin(fiatToUsd(amount), unit)} at today's price` : ''}
      />
      {error && (
        <p className={styles.error} role="alert">
          {error}
        </p>
      )}
      <div className={a.formButtons}>
        <Button type="submit" variant="primary" disabled={!valid} busy={busy}>
          {busy ? 'Adding…' : liability ? 'Add liability' : 'Add account'}
        </Button>
        <Button variant="ghost" onClick={onCancel}>
          Cancel
        </Button>
      </div>
    </form>
  );
}

export function AccountsStep({ answers, next }: StepProps) {
  const [rows, setRows] = useState<Row[]>([]);
  const [form, setForm] = useState<{ kind: FormKind; n: number } | null>(null);
  const [removeError, setRemoveError] = useState<{ text: string; detail: string } | null>(null);
  const unit = (answers.btcDenom || answers.denom) === 'btc' ? 'btc' : 'sats';

  useEffect(() => {
    let open = true;
    ready()
      .then(() => provider.accounts.list())
      .then(
        (list) => {
          if (open) setRows(list);
        },
        () => {},
      );
    return () => {
      open = false;
    };
  }, []);

  // The row goes at once; when the delete is not stored, it comes back where it was, with the reason.
  const remove = async (row: Row) => {
    setRemoveError(null);
    const at = rows.findIndex((r) => r.id === row.id);
    setRows((rs) => rs.filter((r) => r.id !== row.id));
    const r = await deleteAccount(row.id);
    if (!r.error) return;
    setRows((rs) => {
      if (rs.some((x) => x.id === row.id)) return rs;
      const next = rs.slice();
      next.splice(at < 0 ? next.length : Math.min(at, next.length), 0, row);
      return next;
    });
    setRemoveError({ text: removeFailedText(row.name), detail: r.error });
  };
  const net = rows.reduce((s, r) => s + (r.isLiability ? -r.balanceUsd : r.balanceUsd), 0);
  const open = (kind: FormKind) => setForm((f) => ({ kind, n: (f?.n ?? 0) + 1 }));
  // after adding or cancelling, the keyboard goes on from the button that opened the form
  const opened = useRef<FormKind>('account');
  if (form) opened.current = form.kind;
  const addAccount = useRef<HTMLButtonElement>(null);
  const addLiability = useRef<HTMLButtonElement>(null);
  useFocusOnClose(form !== null, () => (opened.current === 'account' ? addAccount : addLiability).current);

  return (
    <>
      <StepTitle title="Add your other accounts." />
      <p className={styles.text}>
        Cash, savings, debts — Vantrel prices it all in {answers.denom === 'sats' ? 'sats' : 'Bitcoin'}.
      </p>
      <div className={a.bank} aria-disabled="true">
        <span className={styles.cardText}>
          <span className={styles.cardTitle}>Link your bank</span>
          <span className={styles.cardSub}>Automatic sync via Plaid — read-only.</span>
        </span>
        <span className={a.soon}>COMING SOON</span>
      </div>
      {rows.length > 0 && (
        <div className={a.list}>
          <ul aria-label="Your accounts">
            {rows.map((r) => (
              <li key={r.id} className={a.row}>
                <span className={a.rowText}>
                  <span className={a.rowName}>{r.name}</span>
                  <span className={styles.cardSub}>{r.isLiability ? 'Liability' : r.type}</span>
                </span>
                <span className={a.rowAmount}>
                  <span className={r.isLiability ? a.neg : ''}>
                    {r.isLiability ? '−' : ''}
                    {fmtFiat(r.balanceUsd)}
                  </span>
                  <span className={styles.cardSub}>
                    {r.isLiability ? '−' : ''}
                    {fmtSats(usdToSats(r.balanceUsd))} sats
                  </span>
                </span>
                <button
                  type="button"
                  className={a.remove}
                  aria-label={`Remove ${r.name}`}
                  onClick={() => void remove(r)}
                >
                  ×
                </button>
              </li>
            ))}
          </ul>
          <div className={a.net}>
            <span>Net Balance</span>
            <span>{fmtFiat(net)}</span>
          </div>
        </div>
      )}
      {removeError && (
        <p className={styles.error} role="alert">
          {removeError.text} <span className={a.detail}>{removeError.detail}</span>
        </p>
      )}
      {form ? (
        <AccountForm
          key={form.n}
          kind={form.kind}
          unit={unit}
          onAdded={(row) => {
            setRows((rs) => [...rs, row]);
            setForm(null);
          }}
          onCancel={() => setForm(null)}
        />
      ) : (
        <div className={a.adders}>
          <button ref={addAccount} type="button" className={a.dashed} onClick={() => open('account')}>
            + Add an account
          </button>
          <button ref={addLiability} type="button" className={a.dashed} onClick={() => open('liability')}>
            + Add a liability
          </button>
        </div>
      )}
      <p className={styles.note}>
        Saved to your Vantrel as you go — everything's ready the moment you land in the app.
      </p>
      <div className={styles.actions}>
        <Button variant="primary" block onClick={next}>
          Continue <ArrowGlyph />
        </Button>
      </div>
    </>
  );
}
