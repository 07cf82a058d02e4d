// The new-transaction form: an expense or an income typed in fiat, priced in
// bitcoin when it is saved.
import { useContext, useEffect, useId, useRef, useState } from 'react';
import { today } from '../../data/clock';
import { fiatToUsd, getActiveSymbol } from '../../market/currency';
import { priceAtDate } from '../../market/history';
import { priceForStoring } from '../../market/price';
import { isBtcPriceReady } from '../../market/spot';
import { TodayPriceHint } from '../ui/TodayPriceHint';
import { DataViewsCtx, NavigationCtx } from '../context';
import { Glyph } from '../icons/Glyph';
import { iconForMerchant } from './categorize';
import { INCOME_SOURCES, SPEND_ICONS } from '../icons/icons';
import { announce, Button, Dialog, dialogFoot } from '../ui';
import { readAmount } from './amount';
import { DEFAULT_ICON, DEFAULT_SOURCE, type CategoryCode } from './categories';
import { logTransaction } from './ops';
import { CategoryButtons, DateField, DayHint, FiatField, FieldLabel, IconChoice, IconList, NoteField } from './Pickers';
import { useDayPrice } from './useDayPrice';
import styles from './Txn.module.css';

type Kind = 'expense' | 'income';
type SaveState = 'idle' | 'saving' | 'saved' | 'error';
type SpendCode = Exclude<CategoryCode, 'i'>;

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
  const [kind, setKind] = useState<Kind>('expense');
  const [amount, setAmount] = useState('');
  const [merchant, setMerchant] = useState('');
  const [desc, setDesc] = useState('');
  const [date, setDate] = useState(today());
  const [cat, setCat] = useState<SpendCode>('n');
  const [icon, setIcon] = useState('home');
  const [source, setSource] = useState(DEFAULT_SOURCE);
  const [iconByHand, setIconByHand] = useState(false);
  const [listOpen, setListOpen] = useState(false);
  const [state, setState] = useState<SaveState>('idle');
  const [detail, setDetail] = useState<string | null>(null);
  const [merchantHint, setMerchantHint] = useState(false);
  const [gettingPrice, setGettingPrice] = useState(false);
  const priced = useDayPrice(date, open);
  const amountRef = useRef<HTMLInputElement>(null);
  const merchantRef = useRef<HTMLInputElement>(null);
  const closeTimer = useRef<ReturnType<typeof setTimeout> | null>(null);
  const ids = { merchant: useId(), cat: useId(), icon: useId(), source: useId() };

  useEffect(() => {
    if (!open) return;
    setKind('expense');
    setAmount('');
    setMerchant('');
    setDesc('');
    setDate(today());
    setCat('n');
    setIcon('home');
    setSource(DEFAULT_SOURCE);
    setIconByHand(false);
    setListOpen(false);
    setState('idle');
    setDetail(null);
    setMerchantHint(false);
    setGettingPrice(false);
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

  // Until the user picks an icon by hand it follows the merchant's name when
  // that names a known kind of shop, else the category's own icon.
  const autoIcon = (name: string, code: SpendCode) => iconForMerchant(name) ?? DEFAULT_ICON[code];
  const pickCategory = (code: CategoryCode) => {
    if (code === 'i') return;
    setCat(code);
    if (!iconByHand) setIcon(autoIcon(merchant, code));
  };
  const typeMerchant = (name: string) => {
    setMerchant(name);
    if (!iconByHand) setIcon(autoIcon(name, cat));
  };

  const save = async () => {
    if (busy) return;
    if (!complete) {
      // the keyboard goes to the first field that still needs something
      if (!merchant.trim()) {
        setMerchantHint(true);
        announce(merchantMissingText(income));
      }
      if (!(amountUsd > 0)) amountRef.current?.focus();
      else merchantRef.current?.focus();
      return;
    }
    setState('saving');
    setDetail(null);
    try {
      let price = (await priceAtDate(date))?.usd ?? null;
      // Before the first price has arrived the save waits for it, a few
      // seconds at most; without one the transaction is stored unpriced and
      // priced when one arrives, never at the start-up placeholder.
      if (!price && !isBtcPriceReady()) {
        setGettingPrice(true);
        price = await priceForStoring();
        setGettingPrice(false);
      }
      const res = await logTransaction({
        date,
        merchant: merchant.trim(),
        amountUsd,
        code: income ? 'i' : cat,
        icon: income ? source : icon,
        note: desc.trim() || null,
        priceUsd: price,
      });
      if (res.error) throw new Error(res.error);
      setState('saved');
      closeTimer.current = setTimeout(onClose, CLOSE_AFTER_SAVE_MS);
    } catch (e) {
      setGettingPrice(false);
      console.error('[New transaction] save failed:', e);
      setState('error');
      setDetail(e instanceof Error ? e.message : String(e));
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
              onClick={() => {
                setKind(k);
                setListOpen(false);
              }}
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
            onChange={setAmount}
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
            onChange={(e) => {
              typeMerchant(e.target.value);
              setMerchantHint(false);
            }}
          />
          {merchantHint && (
            <p id={`${ids.merchant}-hint`} className={styles.fieldError}>
              {merchantMissingText(income)}
            </p>
          )}
        </div>

        <NoteField value={desc} onChange={setDesc} />
        <DateField value={date} onChange={setDate} fallback={today()} priced={priced} />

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
                  onClick={() => setSource(s.key)}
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
              <CategoryButtons value={cat} onPick={pickCategory} wastefulName={watched} labelledBy={ids.cat} />
            </div>
            <div>
              <FieldLabel id={ids.icon}>
                ICON {!iconByHand && <span className={styles.optional}>Auto-picked · tap to change</span>}
              </FieldLabel>
              <IconChoice
                list={SPEND_ICONS}
                value={icon}
                open={listOpen}
                onToggle={() => setListOpen((o) => !o)}
                labelledBy={ids.icon}
              />
              {listOpen && (
                <IconList
                  list={SPEND_ICONS}
                  value={icon}
                  label="Spending icons"
                  onPick={(k) => {
                    if (k) setIcon(k);
                    setIconByHand(true);
                    setListOpen(false);
                  }}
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
