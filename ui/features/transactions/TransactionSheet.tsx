// The sheet for one transaction: quick category, icon or source changes,
// editing a typed-in one, and deleting it.
import { useContext, useEffect, useId, useState } from 'react';
import { today } from '../../data/clock';
import { fmtMediumDate, fmtTime } from '../../data/dates';
import {
  fiatInputFromUsd,
  fiatToUsd,
  fmtBtcAmountAt,
  fmtFiat,
  getActiveSymbol,
  unitLabel,
} from '../../market/currency';
import { priceAtDate } from '../../market/history';
import { DisplayPrefsCtx, DataViewsCtx, type TxnRow } from '../context';
import { Glyph } from '../icons/Glyph';
import { INCOME_SOURCES, SPEND_ICONS } from '../icons/icons';
import { Button, Sheet } from '../ui';
import { readAmount } from './amount';
import type { CategoryCode } from './categories';
import { SAVE_FAILED } from './NewTransactionDialog';
import { removeTransaction, updateTransaction, type RowChanges } from './ops';
import { CategoryButtons, DateField, FiatField, FieldLabel, IconChoice, IconList, NoteField } from './Pickers';
import { useDayPrice } from './useDayPrice';
import styles from './Txn.module.css';

export interface TransactionSheetProps {
  /** The row to show; null keeps the sheet closed. */
  row: TxnRow | null;
  onClose: () => void;
}

type Mode = 'view' | 'edit' | 'confirm';

/** "Jun 2, 2024", then the bank time and the note when there are. */
export function sheetMetaLine(row: Pick<TxnRow, 'iso' | 'txnAt' | 'note'>): string {
  const parts = [fmtMediumDate(row.iso)];
  if (row.txnAt && !Number.isNaN(new Date(row.txnAt).getTime())) parts.push(fmtTime(row.txnAt));
  if (row.note) parts.push(row.note);
  return parts.join(' · ');
}

export function TransactionSheet({ row: given, onClose }: TransactionSheetProps) {
  const display = useContext(DisplayPrefsCtx);
  const views = useContext(DataViewsCtx);
  const denom = display?.denom ?? 'sats';
  const wastefulName = views?.data.wastefulName;
  // keep drawing the last row while the sheet fades out
  const [last, setLast] = useState<TxnRow | null>(given);
  const [overlay, setOverlay] = useState<Partial<TxnRow>>({});
  const [mode, setMode] = useState<Mode>('view');
  const [busy, setBusy] = useState<null | 'category' | 'icon' | 'delete'>(null);
  const [listOpen, setListOpen] = useState(false);

  useEffect(() => {
    if (!given) return;
    setLast(given);
    if (given.id !== last?.id) {
      setOverlay({});
    }
    setMode('view');
    setListOpen(false);
    setBusy(null);
  }, [given]);

  if (!last) return null;
  const row: TxnRow = { ...last, ...overlay };
  const income = row.code === 'i';

  /** Shows a quick change at once, saves it, and takes it back when the save fails. */
  const quick = async (kind: 'category' | 'icon', ch: RowChanges, shown: Partial<TxnRow>) => {
    if (busy) return;
    const before: Partial<TxnRow> = {};
    for (const k of Object.keys(shown) as Array<keyof TxnRow>) before[k] = row[k] as never;
    setOverlay((o) => ({ ...o, ...shown }));
    setBusy(kind);
    const res = await updateTransaction(row.id, ch);
    setBusy(null);
    if (res.error) setOverlay((o) => ({ ...o, ...before }));
  };

  const pickCategory = (c: CategoryCode) => {
    if (c !== row.code) void quick('category', { code: c }, { code: c });
  };
  const pickIcon = (i: string | null) => {
    setListOpen(false);
    if (i && i !== row.icon) void quick('icon', { icon: i }, { icon: i });
  };

  const remove = async () => {
    setBusy('delete');
    const res = await removeTransaction(row.id);
    setBusy(null);
    if (!res.error) onClose();
  };

  const account =
    row.source === 'plaid'
      ? (views?.accountsData.accounts.find((a) => a.plaidAccountId && a.plaidAccountId === row.plaidAccountId)?.name ??
        'Connected bank account')
      : null;

  const open = given !== null;
  if (mode === 'edit') {
    return (
      <Sheet open={open} onClose={onClose} title="Edit transaction">
        <EditForm
          row={row}
          denom={denom}
          wastefulName={wastefulName}
          onCancel={() => setMode('view')}
          onSaved={(shown) => {
            setOverlay((o) => ({ ...o, ...shown }));
            setMode('view');
            onClose();
          }}
        />
      </Sheet>
    );
  }

  return (
    <Sheet open={open} onClose={onClose} ariaLabel={row.merchant || 'Transaction'}>
      <div className={styles.sheetHead}>
        <span className={styles.bigGlyph}>
          <Glyph name={row.icon} size={24} />
        </span>
        <div>
          <h2 className={styles.merchant}>{row.merchant}</h2>
          <p className={styles.meta}>{sheetMetaLine(row)}</p>
        </div>
      </div>
      <p className={`${styles.amount} ${income ? styles.pos : ''}`}>
        {income ? '+' : '\u2212'}
        {fmtFiat(row.amountUsd, 2)}
      </p>
      <p className={styles.btcLine}>
        {fmtBtcAmountAt(row.amountUsd, row.priceUsd, denom)} {unitLabel(denom)}
      </p>

      {income ? (
        <PickSection
          label="SOURCE"
          list={INCOME_SOURCES}
          value={row.icon}
          placeholder="Income"
          known={INCOME_SOURCES.some((s) => s.key === row.icon)}
          open={listOpen}
          onToggle={() => setListOpen((o) => !o)}
          onPick={pickIcon}
          saving={busy === 'icon'}
          columns={3}
        />
      ) : (
        <>
          <CategorySection
            value={row.code as CategoryCode}
            busy={busy === 'category'}
            wastefulName={wastefulName}
            onPick={pickCategory}
          />
          <PickSection
            label="ICON"
            list={SPEND_ICONS}
            value={row.icon}
            known
            open={listOpen}
            onToggle={() => setListOpen((o) => !o)}
            onPick={pickIcon}
            saving={busy === 'icon'}
          />
        </>
      )}

      {account !== null && (
        <div className={styles.section}>
          <FieldLabel>ACCOUNT</FieldLabel>
          <div className={styles.account}>{account}</div>
        </div>
      )}

      {mode === 'confirm' ? (
        <div className={styles.confirm} role="alertdialog" aria-label="Delete this transaction?">
          <p>Delete this transaction? This can't be undone.</p>
          <div className={styles.actions}>
            <Button variant="danger" onClick={() => void remove()} disabled={busy === 'delete'}>
              {busy === 'delete' ? 'Deleting…' : 'Delete'}
            </Button>
            <Button variant="secondary" onClick={() => setMode('view')} disabled={busy === 'delete'}>
              Cancel
            </Button>
          </div>
        </div>
      ) : (
        <>
          <div className={styles.actions}>
            {row.source === 'manual' && (
              <Button variant="secondary" onClick={() => setMode('edit')}>
                Edit
              </Button>
            )}
            <Button onClick={onClose}>Done</Button>
          </div>
          {row.source === 'plaid' ? (
            <p className={styles.footNote}>Synced from your bank — recategorize anytime.</p>
          ) : (
            <button type="button" className={styles.link} onClick={() => setMode('confirm')}>
              Delete transaction
            </button>
          )}
        </>
      )}
    </Sheet>
  );
}

function CategorySection(props: {
  value: CategoryCode;
  busy: boolean;
  wastefulName?: string;
  onPick: (c: CategoryCode) => void;
}) {
  const id = useId();
  return (
    <div className={styles.section}>
      <FieldLabel id={id}>CATEGORY {props.busy && <span className={styles.saving}>Saving…</span>}</FieldLabel>
      <CategoryButtons
        value={props.value}
        onPick={props.onPick}
        wastefulName={props.wastefulName}
        disabled={props.busy}
        labelledBy={id}
      />
    </div>
  );
}

interface PickSectionProps {
  label: string;
  list: typeof SPEND_ICONS;
  value: string;
  placeholder?: string;
  known: boolean;
  open: boolean;
  onToggle: () => void;
  onPick: (k: string | null) => void;
  saving: boolean;
  columns?: number;
}

function PickSection({
  label,
  list,
  value,
  placeholder,
  known,
  open,
  onToggle,
  onPick,
  saving,
  columns,
}: PickSectionProps) {
  const id = useId();
  return (
    <div className={styles.section}>
      <FieldLabel id={id}>
        {label} {saving && <span className={styles.saving}>Saving…</span>}
      </FieldLabel>
      <IconChoice
        list={list}
        value={known ? value : null}
        placeholder={placeholder}
        open={open}
        onToggle={onToggle}
        labelledBy={id}
      />
      {open && <IconList list={list} value={value} onPick={onPick} label={label} columns={columns} />}
    </div>
  );
}

interface EditFormProps {
  row: TxnRow;
  denom: string;
  wastefulName?: string;
  onCancel: () => void;
  onSaved: (shown: Partial<TxnRow>) => void;
}

function EditForm({ row, denom, wastefulName, onCancel, onSaved }: EditFormProps) {
  const [amount, setAmount] = useState(() => fiatInputFromUsd(row.amountUsd, 2));
  const [merchant, setMerchant] = useState(row.merchant);
  const [note, setNote] = useState(row.note ?? '');
  const [date, setDate] = useState(row.iso || today());
  const [cat, setCat] = useState<CategoryCode>(row.code as CategoryCode);
  const [saving, setSaving] = useState(false);
  const [failed, setFailed] = useState(false);
  const ids = { m: useId(), c: useId() };
  const income = row.code === 'i';
  const usd = fiatToUsd(readAmount(amount));
  const usable = merchant.trim() !== '' && usd > 0 && date !== '' && !saving;
  const looked = useDayPrice(date, date !== row.iso);
  const priced = looked && looked.price?.basis !== 'now' ? looked : null;
  const shownPrice = priced?.price?.usd ?? row.priceUsd;

  const save = async () => {
    if (!usable) return;
    setSaving(true);
    setFailed(false);
    const ch: RowChanges = { merchant: merchant.trim(), note: note.trim() || null, amountUsd: usd };
    if (date !== row.iso) {
      ch.iso = date;
      // a day the history does not cover keeps the stored price
      const price = await priceAtDate(date);
      if (price && price.basis !== 'now') ch.priceUsd = price.usd;
    }
    if (!income) ch.code = cat;
    const res = await updateTransaction(row.id, ch);
    setSaving(false);
    if (res.error) {
      setFailed(true);
      return;
    }
    onSaved({
      merchant: ch.merchant,
      note: ch.note ?? null,
      amountUsd: usd,
      iso: ch.iso ?? row.iso,
      code: ch.code ?? row.code,
      priceUsd: ch.priceUsd ?? row.priceUsd,
    });
  };

  return (
    <form
      className={styles.form}
      noValidate
      onSubmit={(e) => {
        e.preventDefault();
        void save();
      }}
    >
      <p className={styles.subtitle}>
        Change the name, memo or amount. The Bitcoin price stays frozen at the day you spent it.
      </p>
      <div>
        <FiatField label="AMOUNT" value={amount} onChange={setAmount} symbol={getActiveSymbol()} />
        <div className={styles.hint}>
          ≈{' '}
          <strong>
            {fmtBtcAmountAt(usd, shownPrice, denom)} {unitLabel(denom)}
          </strong>
        </div>
      </div>
      <div>
        <label htmlFor={ids.m} className={styles.fieldLabel}>
          {income ? 'WHO PAID YOU?' : 'MERCHANT'}
        </label>
        <input id={ids.m} className={styles.input} value={merchant} onChange={(e) => setMerchant(e.target.value)} />
      </div>
      <NoteField value={note} onChange={setNote} />
      <DateField value={date} onChange={setDate} fallback={row.iso || today()} priced={priced} />
      {!income && (
        <div>
          <FieldLabel id={ids.c}>CATEGORY</FieldLabel>
          <CategoryButtons value={cat} onPick={setCat} wastefulName={wastefulName} labelledBy={ids.c} />
        </div>
      )}
      {failed && (
        <div className={styles.saveError} role="alert">
          <p>{SAVE_FAILED}</p>
        </div>
      )}
      <div className={styles.actions}>
        <Button variant="secondary" onClick={onCancel} disabled={saving}>
          Cancel
        </Button>
        <Button type="submit" variant="accent" disabled={!usable}>
          {saving ? 'Saving…' : 'Save changes'}
        </Button>
      </div>
    </form>
  );
}
