// The new-transaction form: an expense or an income typed in fiat, priced in
// bitcoin when it is saved.
import { useContext, useEffect, useId, useReducer, useRef } from 'react';
import { today } from '../../data/clock';
import { fiatToUsd, getActiveSymbol } from '../../market/currency';
import { priceAtDate } from '../../market/history';
import { priceForStoring } from '../../market/price';
import { isBtcPriceReady } from '../../market/spot';
import { TodayPriceHint } from '../ui/TodayPriceHint';
import { DataViewsCtx, NavigationCtx } from '../context';
import { Glyph } from '../icons/Glyph';
import { INCOME_SOURCES, SPEND_ICONS } from '../icons/icons';
import { announce, Button, Dialog, dialogFoot } from '../ui';
import { readAmount } from './amount';
import { emptyFields, fieldsReducer, type SaveState } from './newTransactionFields';
import { logTransaction } from './ops';
import { CategoryButtons, DateField, DayHint, FiatField, FieldLabel, IconChoice, IconList, NoteField } from './Pickers';
import { useDayPrice } from './useDayPrice';
import styles from './Txn.module.css';

export const SAVE_FAILED = "Couldn't save — check your connection and try again.";
export const GETTING_PRICE = 'Getting the bitcoin price…';
const CLOSE_AFTER_SAVE_MS = 900;

const merchantMissingText = (income: boolean) =>
  income ? 'Add who paid you to save this.' : 'Add who you paid to save this.';

export interface NewTransactionDialogProps {
  open: boolean;
  onClose: () => void;
  /** The user's name for the watched category; the frame's user summary when not given. */
  wastefulName?: string;
}

const SAVE_LABEL: Record<SaveState, string> = {
  idle: 'Save transaction',
  saving: 'Saving…',
  saved: 'Saved ✓',
  error: 'Try again',
};

export function NewTransactionDialog({ open, onClose, wastefulName }: NewTransactionDialogProps) {
  const navigation = useContext(NavigationCtx);
  const views = useContext(DataViewsCtx);
  const watched = wastefulName ?? views?.data.wastefulName;
  const [fields, dispatch] = useReducer(fieldsReducer, today(), emptyFields);
  const { kind, amount, merchant, note, date, code: cat, icon, source, iconByHand, iconListOpen: listOpen } = fields;
  const { merchantHint, gettingPrice, save: state, detail } = fields;
  const priced = useDayPrice(date, open);
  const amountRef = useRef<HTMLInputElement>(null);
  const merchantRef = useRef<HTMLInputElement>(null);
  const closeTimer = useRef<ReturnType<typeof setTimeout> | null>(null);
  const ids = { merchant: useId(), cat: useId(), icon: useId(), source: useId() };

  useEffect(() => {
    if (open) dispatch({ type: 'reset', today: today() });
  }, [open]);

  useEffect(
    () => () => {
      if (closeTimer.current) clearTimeout(closeTimer.current);
    },
    [],
  );

  const income = kind === 'income';
  const amountUsd = fiatToUsd(readAmount(amount));
  const complete = amountUsd > 0 && merchant.trim() !== '';
  const busy = state === 'saving' || state === 'saved';

  const save = async () => {
    if (busy) return;
    if (!complete) {
      // the keyboard goes to the first field that still needs something
      if (!merchant.trim()) {
        dispatch({ type: 'merchantMissing' });
        announce(merchantMissingText(income));
      }
      if (!(amountUsd > 0)) amountRef.current?.focus();
      else merchantRef.current?.focus();
      return;
    }
    dispatch({ type: 'saving' });
    try {
      let price = (await priceAtDate(date))?.usd ?? null;
      // Before the first price has arrived the save waits for it, a few
      // seconds at most; without one the transaction is stored unpriced and
      // priced when one arrives, never at the start-up placeholder.
      if (!price && !isBtcPriceReady()) {
        dispatch({ type: 'gettingPrice', on: true });
        price = await priceForStoring();
        dispatch({ type: 'gettingPrice', on: false });
      }
      const res = await logTransaction({
        date,
        merchant: merchant.trim(),
        amountUsd,
        code: income ? 'i' : cat,
        icon: income ? source : icon,
        note: note.trim() || null,
        priceUsd: price,
      });
      if (res.error) throw new Error(res.error);
      dispatch({ type: 'saved' });
      closeTimer.current = setTimeout(onClose, CLOSE_AFTER_SAVE_MS);
    } catch (e) {
      console.error('[New transaction] save failed:', e);
      dispatch({ type: 'failed', detail: e instanceof Error ? e.message : String(e) });
    }
  };

  return (
    <Dialog open={open} onClose={onClose} title="New transaction" width={480} initialFocus={amountRef}>
      <form
        className={styles.form}
        noValidate
        onSubmit={(e) => {
          e.preventDefault();
          void save();
        }}
      >
        <div className={styles.toggle} role="group" aria-label="Kind">
          {(['expense', 'income'] as const).map((k) => (
            <button
              key={k}
              type="button"
              aria-pressed={kind === k}
              className={`${styles.toggleBtn} ${kind === k ? styles.toggleOn : ''}`}
              onClick={() => dispatch({ type: 'kind', kind: k })}
            >
              {k === 'expense' ? 'Expense' : 'Income'}
            </button>
          ))}
        </div>
        <p className={styles.subtitle}>
          {income
            ? 'Log money you were paid. Every amount is priced in Bitcoin the moment you save it.'
            : 'Log a purchase by hand. Every amount is priced in Bitcoin the moment you save it.'}
        </p>

        <div>
          <FiatField
            label="AMOUNT"
            value={amount}
            onChange={(v) => dispatch({ type: 'amount', amount: v })}
            symbol={getActiveSymbol()}
            inputRef={amountRef}
          />
          {priced?.price?.basis === 'close' ? (
            <DayHint usd={amountUsd} price={priced.price.usd} />
          ) : (
            <TodayPriceHint amount={readAmount(amount)} className={styles.hint} />
          )}
        </div>

        <div>
          <label htmlFor={ids.merchant} className={styles.fieldLabel}>
            {income ? 'WHO PAID YOU?' : 'MERCHANT'}
          </label>
          <input
            id={ids.merchant}
            ref={merchantRef}
            className={styles.input}
            placeholder={income ? 'Who paid you?' : 'Who was it to?'}
            value={merchant}
            aria-invalid={merchantHint || undefined}
            aria-describedby={merchantHint ? `${ids.merchant}-hint` : undefined}
            onChange={(e) => dispatch({ type: 'merchant', merchant: e.target.value })}
          />
          {merchantHint && (
            <p id={`${ids.merchant}-hint`} className={styles.fieldError}>
              {merchantMissingText(income)}
            </p>
          )}
        </div>

        <NoteField value={note} onChange={(v) => dispatch({ type: 'note', note: v })} />
        <DateField
          value={date}
          onChange={(v) => dispatch({ type: 'date', date: v })}
          fallback={today()}
          priced={priced}
        />

        {income ? (
          <div>
            <FieldLabel id={ids.source}>SOURCE</FieldLabel>
            <div className={styles.sources} role="group" aria-labelledby={ids.source}>
              {INCOME_SOURCES.map((s) => (
                <button
                  key={s.key}
                  type="button"
                  aria-pressed={source === s.key}
                  className={`${styles.source} ${source === s.key ? styles.sourceOn : ''}`}
                  onClick={() => dispatch({ type: 'source', source: s.key })}
                >
                  <span style={{ color: s.color }}>
                    <Glyph name={s.key} />
                  </span>
                  {s.label}
                </button>
              ))}
            </div>
          </div>
        ) : (
          <>
            <div>
              <FieldLabel id={ids.cat}>CATEGORY</FieldLabel>
              <CategoryButtons
                value={cat}
                onPick={(code) => dispatch({ type: 'category', code })}
                wastefulName={watched}
                labelledBy={ids.cat}
              />
            </div>
            <div>
              <FieldLabel id={ids.icon}>
                ICON {!iconByHand && <span className={styles.optional}>Auto-picked · tap to change</span>}
              </FieldLabel>
              <IconChoice
                list={SPEND_ICONS}
                value={icon}
                open={listOpen}
                onToggle={() => dispatch({ type: 'toggleIcons' })}
                labelledBy={ids.icon}
              />
              {listOpen && (
                <IconList
                  list={SPEND_ICONS}
                  value={icon}
                  label="Spending icons"
                  onPick={(k) => dispatch({ type: 'pickIcon', icon: k || null })}
                />
              )}
            </div>
          </>
        )}

        {gettingPrice && (
          <p className={styles.hint} role="status">
            {GETTING_PRICE}
          </p>
        )}

        {state === 'error' && (
          <div className={styles.saveError} role="alert">
            <p>{SAVE_FAILED}</p>
            {detail && <p className={styles.mono}>{detail}</p>}
          </div>
        )}

        <div className={dialogFoot}>
          <Button type="submit" variant="accent" block disabled={busy} className={complete ? undefined : styles.faded}>
            {SAVE_LABEL[state]}
          </Button>
          {navigation?.hasWindow?.('csv') && (
            <p className={styles.aside}>
              Many at once?{' '}
              <button type="button" className={styles.linkBtn} onClick={() => navigation.openModal('csv')}>
                Upload a bank statement
              </button>
            </p>
          )}
        </div>
      </form>
    </Dialog>
  );
}
