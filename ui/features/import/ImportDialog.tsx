// The import window: choose a file, map its columns (once per bank), look at
// the preview, import. Nothing is written before "Import"; the import is one
// change that the toast can undo.
import { memo, useCallback, useContext, useEffect, useId, useMemo, useState } from 'react';
import { useCache } from '../../hooks/useCache';
import { today } from '../../data/clock';
import { fmtMediumDate } from '../../data/dates';
import type { Transaction } from '../../data/schema';
import { fmtBtcAmountAt, fmtFiat, isCurrencyCode, unitLabel, type CurrencyCode } from '../../market/currency';
import { loadHistory, type PricePoint } from '../../market/history';
import { getBtcPrice, getFxRate, isBtcPriceReady } from '../../market/spot';
import { DisplayPrefsCtx, DataViewsCtx, NavigationCtx } from '../context';
import { categoryLabel, SPEND_CODES, type CategoryCode } from '../transactions/categories';
import { Button, Dialog } from '../ui';
import { learnChoices } from '../transactions/categorize';
import { dateOrdersOf, guessMapping, headerKey, parseCsvStatement, type CsvMapping, type Table } from './csv';
import { DATE_ORDER_LABEL, DATE_ORDERS, type DateOrder } from './dates';
import { ImportError } from './errors';
import { STATEMENT_EXTENSIONS, type OpenedFile } from './open';
import { buildPreview, pricingNote, type PreviewRow } from './preview';
import { parseQif } from './qif';
import type { ParsedStatement } from './statement';
import {
  ColumnSelect,
  CurrencyChoice,
  DecimalSelect,
  FilePicker,
  ImportFailed,
  MappingFrame,
  READ_FAILED,
  SkippedList,
  useFileRead,
} from './parts';
import { offerImportUndo } from './undoToast';
import { importRows } from './write';
import styles from './Import.module.css';
import form from '../transactions/Txn.module.css';

export type ImportKind = 'statement' | 'spreadsheet';

const TITLES: Record<ImportKind, string> = {
  statement: 'Upload a statement',
  spreadsheet: 'Import from spreadsheet',
};

const INTRO: Record<ImportKind, string> = {
  statement:
    "Choose a CSV, OFX, QFX or QIF export from your bank. You will see every transaction, converted to sats at its day's price, before anything is added.",
  spreadsheet:
    'Choose an Excel (.xlsx), OpenDocument (.ods) or CSV file of your transactions. Formulas and macros in it are never run: only the values it stores are read.',
};

const PAGE = 100;

/** Remembered column mappings, by the bank's header row. */
type Mappings = Record<string, CsvMapping>;
const MAX_REMEMBERED = 20;

type Step = 'choose' | 'map' | 'preview';

interface Edit {
  code?: CategoryCode;
  include?: boolean;
}

export function ImportDialog({ open, onClose, kind }: { open: boolean; onClose: () => void; kind: ImportKind }) {
  const navigation = useContext(NavigationCtx);
  const display = useContext(DisplayPrefsCtx);
  const views = useContext(DataViewsCtx);
  const { data } = useCache();
  const denom = display?.denom ?? 'sats';
  const wastefulName = views?.data.wastefulName;
  const displayCurrency: CurrencyCode = isCurrencyCode(display?.currency) ? display.currency : 'USD';

  const [step, setStep] = useState<Step>('choose');
  const [fileName, setFileName] = useState('');
  const [opened, setOpened] = useState<OpenedFile | null>(null);
  const [mapping, setMapping] = useState<CsvMapping | null>(null);
  const [qifOrder, setQifOrder] = useState<DateOrder | null>(null);
  const [currency, setCurrency] = useState<CurrencyCode>(displayCurrency);
  const [series, setSeries] = useState<PricePoint[] | null | 'loading'>('loading');
  const [edits, setEdits] = useState<Map<number, Edit>>(new Map());
  const [shown, setShown] = useState(PAGE);
  const [importing, setImporting] = useState(false);
  const [importError, setImportError] = useState<string | null>(null);
  // What the preview was checked against, kept while its rows are stored: the
  // import's own change must not set off checking them all again against
  // themselves before the window closes.
  const [frozenHeld, setFrozenHeld] = useState<readonly Transaction[] | null>(null);
  const orderId = useId();

  const remembered = (data.settings as { importMappings?: Mappings }).importMappings ?? {};

  // each day's price comes from the daily history; it loads while the file is chosen
  useEffect(() => {
    if (!open) return;
    let live = true;
    void loadHistory()
      .catch(() => null)
      .then((s) => {
        if (live) setSeries(s ?? null);
      });
    return () => {
      live = false;
    };
  }, [open]);

  const { reading, error, pick } = useFileRead((name, f) => {
    setFileName(name);
    setOpened(f);
    setEdits(new Map());
    setShown(PAGE);
    setImportError(null);
    if (f.kind === 'ofx' && isCurrencyCode(f.parsed.currency)) setCurrency(f.parsed.currency);
    if (f.kind === 'qif') {
      setQifOrder(f.orders.fits[0] ?? 'MDY');
      setStep('preview');
    } else if (f.kind === 'table') {
      const key = headerKey(f.table);
      const known = key ? remembered[key] : undefined;
      const guess = known ?? guessMapping(f.table);
      if (!guess)
        throw new ImportError(
          "This file doesn't look like a statement: no column of dates and no column of amounts was found.",
        );
      setMapping(guess);
      setStep(known ? 'preview' : 'map');
    } else {
      setStep('preview');
    }
  });

  const parsed = useMemo((): { ok: ParsedStatement } | { error: string } | null => {
    if (step !== 'preview' || !opened) return null;
    try {
      if (opened.kind === 'ofx') return { ok: opened.parsed };
      if (opened.kind === 'qif') return { ok: parseQif(opened.text, qifOrder ?? undefined) };
      return mapping ? { ok: parseCsvStatement(opened.table, mapping) } : null;
    } catch (e) {
      return { error: e instanceof ImportError ? e.message : READ_FAILED };
    }
  }, [step, opened, mapping, qifOrder]);

  const held = frozenHeld ?? data.transactions;
  const learned = useMemo(() => learnChoices(held), [held]);
  const preview = useMemo(() => {
    if (!parsed || !('ok' in parsed) || series === 'loading') return null;
    return buildPreview(parsed.ok, {
      todayIso: today(),
      fxRate: getFxRate(currency),
      series,
      spot: isBtcPriceReady() ? getBtcPrice() : null,
      held,
      learned,
    });
  }, [parsed, series, currency, held, learned]);

  const rows = useMemo((): PreviewRow[] => {
    if (!preview) return [];
    if (edits.size === 0) return preview.rows;
    return preview.rows.map((r) => {
      const e = edits.get(r.key);
      return e ? { ...r, code: e.code ?? r.code, include: e.include ?? r.include } : r;
    });
  }, [preview, edits]);

  const edit = useCallback((key: number, e: Edit) => setEdits((m) => new Map(m).set(key, { ...m.get(key), ...e })), []);
  const onInclude = useCallback((key: number, include: boolean) => edit(key, { include }), [edit]);
  const onCategory = useCallback((key: number, code: CategoryCode) => edit(key, { code }), [edit]);
  const shownRows = useMemo(() => rows.slice(0, shown), [rows, shown]);
  const picked = rows.filter((r) => r.include).length;
  const duplicates = rows.filter((r) => r.duplicate).length;

  const runImport = async () => {
    if (importing || picked === 0) return;
    setImporting(true);
    setImportError(null);
    setFrozenHeld(held);
    const key = opened?.kind === 'table' ? headerKey(opened.table) : null;
    const remember = key && mapping ? rememberMapping(remembered, key, mapping) : null;
    const res = await importRows(rows, remember ? { importMappings: remember } : undefined);
    setImporting(false);
    if (res.error) {
      setFrozenHeld(null);
      setImportError(res.error);
      return;
    }
    if (res.undo) {
      const undo = res.undo;
      offerImportUndo(res.count, async () => {
        return undo();
      });
    }
    onClose();
  };

  // every date of the column is read in each order: once per file and date column, not on every drawing
  const mappedHeader = mapping?.header;
  const mappedDate = mapping?.date;
  const orders = useMemo(() => {
    if (opened?.kind === 'qif') return opened.orders;
    if (opened?.kind !== 'table' || mappedHeader === undefined || mappedDate === undefined) return null;
    return dateOrdersOf(opened.table, { header: mappedHeader, date: mappedDate });
  }, [opened, mappedHeader, mappedDate]);

  return (
    <Dialog
      open={open}
      onClose={onClose}
      title={TITLES[kind]}
      width={step === 'preview' ? 880 : step === 'map' ? 640 : 480}
    >
      {step === 'choose' && (
        <FilePicker
          title={TITLES[kind]}
          intro={INTRO[kind]}
          label="Statement file"
          extensions={STATEMENT_EXTENSIONS}
          reading={reading}
          error={error}
          onPick={(f) => void pick(f)}
        >
          {kind === 'spreadsheet' && navigation?.hasWindow?.('import-accounts') && (
            <p className={styles.text}>
              A sheet of accounts and balances for your net-worth workbook?{' '}
              <button type="button" className={form.linkBtn} onClick={() => navigation.openModal('import-accounts')}>
                Import accounts
              </button>
            </p>
          )}
          <p className={styles.foot}>Read-only. Vantrel can never move your funds.</p>
        </FilePicker>
      )}

      {step === 'map' && opened?.kind === 'table' && mapping && (
        <MappingStep
          table={opened.table}
          fileName={fileName}
          mapping={mapping}
          ambiguous={orders?.ambiguous ?? false}
          onChange={(m) => setMapping(m)}
          onBack={() => setStep('choose')}
          onNext={() => {
            setEdits(new Map());
            setShown(PAGE);
            setStep('preview');
          }}
        />
      )}

      {step === 'preview' && (
        <div className={styles.body}>
          <p className={styles.fileLine}>{fileName}</p>
          <CurrencyChoice
            label="STATEMENT CURRENCY"
            value={currency}
            onChange={setCurrency}
            note=" Vantrel keeps no history of exchange rates."
          >
            {opened?.kind === 'qif' && orders && orders.fits.length > 1 && (
              <div>
                <label className={styles.label} htmlFor={orderId}>
                  DATES ARE WRITTEN
                </label>
                <select
                  id={orderId}
                  className={styles.select}
                  value={qifOrder ?? 'MDY'}
                  onChange={(e) => setQifOrder(e.target.value as DateOrder)}
                >
                  {orders.fits.map((o) => (
                    <option key={o} value={o}>
                      {DATE_ORDER_LABEL[o]}
                    </option>
                  ))}
                </select>
              </div>
            )}
          </CurrencyChoice>
          {parsed && 'error' in parsed && (
            <div className={styles.error} role="alert">
              {parsed.error}
            </div>
          )}
          {!preview && !(parsed && 'error' in parsed) && (
            <p className={styles.note} role="status">
              Looking up each day&apos;s price…
            </p>
          )}
          {preview && (
            <>
              <p className={styles.note}>{rows.length > 0 ? pricingNote(rows) : ''}</p>
              <p className={styles.summary} role="status">
                {summaryText(rows.length, duplicates, preview.skipped.length)}
              </p>
              {rows.length === 0 ? (
                <div className={styles.error} role="alert">
                  Nothing in this file can be imported: every line was skipped. The reasons are listed below.
                </div>
              ) : (
                <PreviewTable
                  rows={shownRows}
                  denom={denom}
                  wastefulName={wastefulName}
                  onInclude={onInclude}
                  onCategory={onCategory}
                />
              )}
              {rows.length > shown && (
                <Button variant="secondary" onClick={() => setShown((n) => n + PAGE * 5)}>
                  Show more ({(rows.length - shown).toLocaleString('en-US')} left)
                </Button>
              )}
              <SkippedList skipped={preview.skipped} open={rows.length === 0} />
            </>
          )}
          <ImportFailed error={importError} />
          <div className={styles.actions}>
            <Button
              variant="secondary"
              onClick={() => setStep(opened?.kind === 'table' ? 'map' : 'choose')}
              disabled={importing}
            >
              {opened?.kind === 'table' ? 'Change columns' : 'Choose another file'}
            </Button>
            <Button variant="accent" onClick={() => void runImport()} disabled={importing || picked === 0 || !preview}>
              {importing
                ? 'Importing…'
                : `Import ${picked.toLocaleString('en-US')} transaction${picked === 1 ? '' : 's'}`}
            </Button>
          </div>
        </div>
      )}
    </Dialog>
  );
}

function summaryText(rows: number, duplicates: number, skipped: number): string {
  const parts = [`${rows.toLocaleString('en-US')} transaction${rows === 1 ? '' : 's'} found`];
  if (duplicates > 0)
    parts.push(`${duplicates.toLocaleString('en-US')} already in Vantrel or twice in the file, unticked`);
  if (skipped > 0) parts.push(`${skipped.toLocaleString('en-US')} skipped`);
  return parts.join(' · ');
}

function rememberMapping(all: Mappings, key: string, mapping: CsvMapping): Mappings {
  const next: Mappings = { ...all };
  delete next[key];
  next[key] = mapping;
  const keys = Object.keys(next);
  for (const k of keys.slice(0, Math.max(0, keys.length - MAX_REMEMBERED))) delete next[k];
  return next;
}

interface PreviewTableProps {
  rows: PreviewRow[];
  denom: 'sats' | 'btc';
  wastefulName?: string;
  onInclude: (key: number, include: boolean) => void;
  onCategory: (key: number, code: CategoryCode) => void;
}

// Drawn again only when its rows change, not when the window around it does (pressing Import, closing).
const PreviewTable = memo(function PreviewTable({
  rows,
  denom,
  wastefulName,
  onInclude,
  onCategory,
}: PreviewTableProps) {
  return (
    <div className={styles.tableWrap}>
      <table className={styles.table}>
        <thead>
          <tr>
            <th scope="col">
              <span className={styles.srOnly}>Import</span>
            </th>
            <th scope="col">Date</th>
            <th scope="col">Merchant</th>
            <th scope="col" className={styles.num}>
              Amount
            </th>
            <th scope="col">Category</th>
            <th scope="col" className={styles.num}>
              In bitcoin
            </th>
          </tr>
        </thead>
        <tbody>
          {rows.map((r) => (
            <tr key={r.key} className={r.include ? undefined : styles.off}>
              <td>
                <input
                  type="checkbox"
                  checked={r.include}
                  aria-label={`Import ${r.merchant}, ${fmtMediumDate(r.date)}`}
                  onChange={(e) => onInclude(r.key, e.target.checked)}
                />
              </td>
              <td className={styles.date}>{fmtMediumDate(r.date)}</td>
              <td className={styles.merchant}>
                {r.merchant}
                {r.duplicate && (
                  <span className={styles.flag}>
                    {r.duplicate === 'document' ? 'Already in Vantrel' : 'Twice in this file'}
                  </span>
                )}
              </td>
              <td className={`${styles.num} ${r.income ? styles.pos : ''}`}>
                {r.income ? '+' : '\u2212'}
                {fmtFiat(r.amountUsd, 2)}
              </td>
              <td>
                {r.income ? (
                  categoryLabel('i')
                ) : (
                  <select
                    className={styles.cellSelect}
                    value={r.code}
                    aria-label={`Category of ${r.merchant}`}
                    onChange={(e) => onCategory(r.key, e.target.value as CategoryCode)}
                  >
                    {SPEND_CODES.map((c) => (
                      <option key={c} value={c}>
                        {categoryLabel(c, wastefulName)}
                      </option>
                    ))}
                  </select>
                )}
              </td>
              <td className={styles.num}>
                {r.price ? `${fmtBtcAmountAt(r.amountUsd, r.price.usd, denom)} ${unitLabel(denom)}` : '—'}
              </td>
            </tr>
          ))}
        </tbody>
      </table>
    </div>
  );
});

interface MappingStepProps {
  table: Table;
  fileName: string;
  mapping: CsvMapping;
  ambiguous: boolean;
  onChange: (m: CsvMapping) => void;
  onBack: () => void;
  onNext: () => void;
}

function MappingStep({ table, fileName, mapping, ambiguous, onChange, onBack, onNext }: MappingStepProps) {
  const id = useId();
  const set = (patch: Partial<CsvMapping>) => onChange({ ...mapping, ...patch });
  const column = (label: string, value: number | null, onPick: (i: number) => void) => (
    <ColumnSelect label={label} table={table} header={mapping.header} value={value} onPick={(i) => onPick(i ?? -1)} />
  );
  const split = mapping.amount === null;
  const complete =
    mapping.date >= 0 &&
    mapping.description >= 0 &&
    (split ? mapping.debit !== null && mapping.credit !== null : mapping.amount !== null);

  return (
    <MappingFrame
      table={table}
      fileName={fileName}
      header={mapping.header}
      onHeader={(header) => set({ header })}
      note="It remembers this for the next statement from the same bank."
      complete={complete}
      onBack={onBack}
      onNext={onNext}
    >
      {column('DATE', mapping.date, (i) => set({ date: i }))}
      {column('DESCRIPTION', mapping.description, (i) => set({ description: i }))}
      <div>
        <label className={styles.label} htmlFor={`${id}-layout`}>
          AMOUNTS
        </label>
        <select
          id={`${id}-layout`}
          className={styles.select}
          value={split ? 'split' : 'one'}
          onChange={(e) =>
            set(
              e.target.value === 'split'
                ? { amount: null, debit: mapping.debit ?? mapping.amount ?? -1, credit: mapping.credit ?? -1 }
                : { amount: mapping.amount ?? mapping.debit ?? -1, debit: null, credit: null },
            )
          }
        >
          <option value="one">One column</option>
          <option value="split">Money out, money in</option>
        </select>
      </div>
      {split ? (
        <>
          {column('MONEY OUT', mapping.debit, (i) => set({ debit: i }))}
          {column('MONEY IN', mapping.credit, (i) => set({ credit: i }))}
        </>
      ) : (
        <>
          {column('AMOUNT', mapping.amount, (i) => set({ amount: i }))}
          <div>
            <label className={styles.label} htmlFor={`${id}-sign`}>
              MONEY OUT IS
            </label>
            <select
              id={`${id}-sign`}
              className={styles.select}
              value={mapping.sign}
              onChange={(e) => set({ sign: e.target.value as CsvMapping['sign'] })}
            >
              <option value="minus-out">Below zero (−12.50)</option>
              <option value="plus-out">Above zero (card statements)</option>
            </select>
          </div>
        </>
      )}
      <div>
        <label className={styles.label} htmlFor={`${id}-order`}>
          DATES ARE WRITTEN
        </label>
        <select
          id={`${id}-order`}
          className={styles.select}
          value={mapping.dateOrder}
          onChange={(e) => set({ dateOrder: e.target.value as DateOrder })}
        >
          {DATE_ORDERS.map((o) => (
            <option key={o} value={o}>
              {DATE_ORDER_LABEL[o]}
            </option>
          ))}
        </select>
        {ambiguous && <p className={styles.hint}>These dates read both ways: check which one your bank uses.</p>}
      </div>
      <DecimalSelect value={mapping.decimal} onChange={(decimal) => set({ decimal })} />
    </MappingFrame>
  );
}

export function StatementImportDialog(props: { open: boolean; onClose: () => void }) {
  return <ImportDialog {...props} kind="statement" />;
}

export function SpreadsheetImportDialog(props: { open: boolean; onClose: () => void }) {
  return <ImportDialog {...props} kind="spreadsheet" />;
}
