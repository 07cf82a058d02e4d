// The accounts import: a spreadsheet of accounts and balances into the
// net-worth workbook. Choose a file, confirm its columns, look at the preview,
// import; nothing is written before "Import", and the toast can undo it.
import { useContext, useMemo, useState } from 'react';
import { useCache } from '../../hooks/useCache';
import { fmtBtcAmountAt, fmtFiat, isCurrencyCode, unitLabel, type CurrencyCode } from '../../market/currency';
import { getBtcPrice, getFxRate, isBtcPriceReady } from '../../market/spot';
import { HAND_MADE_TYPES } from '../networth/accountTypes';
import { DisplayPrefsCtx } from '../context';
import { Button, Dialog } from '../ui';
import {
  guessAccountsMapping,
  NOT_ACCOUNTS,
  parseAccountsSheet,
  previewAccounts,
  type AccountMatch,
  type AccountPreviewRow,
  type AccountsMapping,
  type HandMadeType,
  type ParsedAccounts,
} from './accounts';
import type { Table } from './csv';
import { ImportError } from './errors';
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
import { importAccounts } from './write';
import styles from './Import.module.css';

export const ACCOUNT_SHEET_EXTENSIONS = ['xlsx', 'ods', 'csv', 'tsv', 'txt'] as const;

const INTRO =
  'Choose an Excel (.xlsx), OpenDocument (.ods) or CSV file with a row per account: its name, its balance and, if you have them, its type and whether it is a liability. Formulas and macros are never run: only the values the file stores are read.';
const STATEMENT_FILE =
  'This is a bank statement, not a sheet of accounts. Use "Upload a statement" in settings to import its transactions.';
/** The kind select's value for what is owed. */
const LIABILITY = 'Liability';

type Kind = HandMadeType | typeof LIABILITY;

interface Edit {
  include?: boolean;
  kind?: Kind;
}

type Step = 'choose' | 'map' | 'preview';

export function accountsText(n: number): string {
  return `${n.toLocaleString('en-US')} account${n === 1 ? '' : 's'}`;
}

export function AccountsImportDialog({ open, onClose }: { open: boolean; onClose: () => void }) {
  const display = useContext(DisplayPrefsCtx);
  const { data } = useCache();
  const denom = display?.denom ?? 'sats';
  const displayCurrency: CurrencyCode = isCurrencyCode(display?.currency) ? display.currency : 'USD';

  const [step, setStep] = useState<Step>('choose');
  const [fileName, setFileName] = useState('');
  const [table, setTable] = useState<Table | null>(null);
  const [mapping, setMapping] = useState<AccountsMapping | null>(null);
  const [currency, setCurrency] = useState<CurrencyCode>(displayCurrency);
  const [edits, setEdits] = useState<Map<number, Edit>>(new Map());
  const [importing, setImporting] = useState(false);
  const [importError, setImportError] = useState<string | null>(null);

  const { reading, error, pick } = useFileRead((name, f) => {
    if (f.kind !== 'table') throw new ImportError(STATEMENT_FILE);
    const guess = guessAccountsMapping(f.table);
    if (!guess) throw new ImportError(NOT_ACCOUNTS);
    setFileName(name);
    setTable(f.table);
    setMapping(guess);
    setEdits(new Map());
    setImportError(null);
    setStep('map');
  });

  const parsed = useMemo((): { ok: ParsedAccounts } | { error: string } | null => {
    if (step !== 'preview' || !table || !mapping) return null;
    try {
      return { ok: parseAccountsSheet(table, mapping) };
    } catch (e) {
      return { error: e instanceof ImportError ? e.message : READ_FAILED };
    }
  }, [step, table, mapping]);

  const held = data.accounts;
  const preview = useMemo(
    () => (parsed && 'ok' in parsed ? previewAccounts(parsed.ok.rows, held, getFxRate(currency)) : null),
    [parsed, held, currency],
  );
  const rows = useMemo((): AccountPreviewRow[] => {
    if (!preview) return [];
    return preview.map((r) => {
      const e = edits.get(r.key);
      if (!e) return r;
      const kind = e.kind;
      const side =
        kind === undefined
          ? {}
          : kind === LIABILITY
            ? { isLiability: true, type: 'Other' as const }
            : { isLiability: false, type: kind };
      return { ...r, ...side, include: e.include ?? r.include };
    });
  }, [preview, edits]);
  const skipped = parsed && 'ok' in parsed ? parsed.ok.skipped : [];
  const picked = rows.filter((r) => r.include).length;
  const updates = rows.filter((r) => r.match?.kind === 'update').length;
  const unticked = rows.filter((r) => r.match && r.match.kind !== 'update').length;
  const edit = (key: number, e: Edit) => setEdits((m) => new Map(m).set(key, { ...m.get(key), ...e }));
  const spot = isBtcPriceReady() ? getBtcPrice() : null;

  const runImport = async () => {
    if (importing || picked === 0) return;
    setImporting(true);
    setImportError(null);
    const res = await importAccounts(rows);
    setImporting(false);
    if (res.error) {
      setImportError(res.error);
      return;
    }
    if (res.undo) {
      const undo = res.undo;
      offerImportUndo(res.count, () => undo(), importedAccountsText(res.added, res.updated));
    }
    onClose();
  };

  return (
    <Dialog
      open={open}
      onClose={onClose}
      title="Import accounts"
      width={step === 'preview' ? 800 : step === 'map' ? 640 : 480}
    >
      {step === 'choose' && (
        <FilePicker
          title="Import accounts"
          intro={INTRO}
          label="Accounts file"
          extensions={ACCOUNT_SHEET_EXTENSIONS}
          reading={reading}
          error={error}
          onPick={(f) => void pick(f)}
        >
          <p className={styles.foot}>Read-only import. Your spreadsheet stays where it is.</p>
        </FilePicker>
      )}

      {step === 'map' && table && mapping && (
        <AccountsMappingStep
          table={table}
          fileName={fileName}
          mapping={mapping}
          onChange={setMapping}
          onBack={() => setStep('choose')}
          onNext={() => {
            setEdits(new Map());
            setStep('preview');
          }}
        />
      )}

      {step === 'preview' && (
        <div className={styles.body}>
          <p className={styles.fileLine}>{fileName}</p>
          <CurrencyChoice label="BALANCES ARE IN" value={currency} onChange={setCurrency} />
          {parsed && 'error' in parsed && (
            <div className={styles.error} role="alert">
              {parsed.error}
            </div>
          )}
          {preview && (
            <>
              <p className={styles.summary} role="status">
                {summaryText(rows.length, updates, unticked, skipped.length)}
              </p>
              {rows.length === 0 ? (
                <div className={styles.error} role="alert">
                  Nothing in this file can be imported: every row was skipped. The reasons are listed below.
                </div>
              ) : (
                <AccountsTable rows={rows} spot={spot} denom={denom} onEdit={edit} />
              )}
              <SkippedList skipped={skipped} open={rows.length === 0} />
            </>
          )}
          <ImportFailed error={importError} />
          <div className={styles.actions}>
            <Button variant="secondary" onClick={() => setStep('map')} disabled={importing}>
              Change columns
            </Button>
            <Button variant="accent" onClick={() => void runImport()} disabled={importing || picked === 0}>
              {importing ? 'Importing…' : `Import ${accountsText(picked)}`}
            </Button>
          </div>
        </div>
      )}
    </Dialog>
  );
}

function balancesText(n: number): string {
  return `${n.toLocaleString('en-US')} balance${n === 1 ? '' : 's'}`;
}

function importedAccountsText(added: number, updated: number): string {
  if (updated === 0) return `Imported ${accountsText(added)}`;
  if (added === 0) return `Updated ${balancesText(updated)}`;
  return `Imported ${accountsText(added)}, updated ${balancesText(updated)}`;
}

function summaryText(rows: number, updates: number, unticked: number, skipped: number): string {
  const parts = [`${accountsText(rows)} found`];
  if (updates > 0) parts.push(`${balancesText(updates)} to update`);
  if (unticked > 0)
    parts.push(`${unticked.toLocaleString('en-US')} already in your workbook or twice in the file, unticked`);
  if (skipped > 0) parts.push(`${skipped.toLocaleString('en-US')} skipped`);
  return parts.join(' · ');
}

function matchText(m: NonNullable<AccountMatch>): string {
  switch (m.kind) {
    case 'update':
      return `Now ${fmtFiat(m.heldUsd, 2)} in your workbook`;
    case 'same':
      return 'Already in your workbook';
    case 'linked':
      return 'Linked to your bank: updated by each sync';
    case 'file':
      return 'Twice in this file';
  }
}

interface AccountsTableProps {
  rows: AccountPreviewRow[];
  spot: number | null;
  denom: 'sats' | 'btc';
  onEdit: (key: number, e: Edit) => void;
}

function AccountsTable({ rows, spot, denom, onEdit }: AccountsTableProps) {
  return (
    <div className={styles.tableWrap}>
      <table className={styles.table}>
        <thead>
          <tr>
            <th scope="col">
              <span className={styles.srOnly}>Import</span>
            </th>
            <th scope="col">Account</th>
            <th scope="col">Type</th>
            <th scope="col" className={styles.num}>
              Balance
            </th>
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
                  aria-label={`Import ${r.name}`}
                  onChange={(e) => onEdit(r.key, { include: e.target.checked })}
                />
              </td>
              <td className={styles.merchant}>
                {r.name}
                {r.match && <span className={styles.flag}>{matchText(r.match)}</span>}
              </td>
              <td>
                {r.match && r.match.kind !== 'file' ? (
                  // a held account keeps its type: only its balance comes from the sheet
                  r.isLiability ? (
                    'Liability (owed)'
                  ) : (
                    r.match.heldType
                  )
                ) : (
                  <select
                    className={styles.cellSelect}
                    value={r.isLiability ? LIABILITY : r.type}
                    aria-label={`Type of ${r.name}`}
                    onChange={(e) => onEdit(r.key, { kind: e.target.value as Kind })}
                  >
                    {HAND_MADE_TYPES.map((t) => (
                      <option key={t} value={t}>
                        {t}
                      </option>
                    ))}
                    <option value={LIABILITY}>Liability (owed)</option>
                  </select>
                )}
              </td>
              <td className={`${styles.num} ${r.isLiability ? styles.neg : ''}`}>
                {r.isLiability ? '\u2212' : ''}
                {fmtFiat(r.balanceUsd, 2)}
              </td>
              <td className={styles.num}>
                {spot
                  ? `${r.isLiability ? '\u2212' : ''}${fmtBtcAmountAt(r.balanceUsd, spot, denom)} ${unitLabel(denom)}`
                  : '—'}
              </td>
            </tr>
          ))}
        </tbody>
      </table>
    </div>
  );
}

interface MappingStepProps {
  table: Table;
  fileName: string;
  mapping: AccountsMapping;
  onChange: (m: AccountsMapping) => void;
  onBack: () => void;
  onNext: () => void;
}

function AccountsMappingStep({ table, fileName, mapping, onChange, onBack, onNext }: MappingStepProps) {
  const set = (patch: Partial<AccountsMapping>) => onChange({ ...mapping, ...patch });
  const complete = mapping.name >= 0 && mapping.balance >= 0 && mapping.name !== mapping.balance;
  const column = (label: string, value: number | null, onPick: (i: number | null) => void, none?: string) => (
    <ColumnSelect label={label} table={table} header={mapping.header} value={value} onPick={onPick} none={none} />
  );

  return (
    <MappingFrame
      table={table}
      fileName={fileName}
      header={mapping.header}
      onHeader={(header) => set({ header })}
      complete={complete}
      onBack={onBack}
      onNext={onNext}
    >
      {column('NAME', mapping.name, (i) => set({ name: i ?? -1 }))}
      {column('BALANCE', mapping.balance, (i) => set({ balance: i ?? -1 }))}
      {column('TYPE', mapping.type, (i) => set({ type: i }), 'None: read from the name')}
      {column('LIABILITY', mapping.liability, (i) => set({ liability: i }), 'None: from the type or a minus')}
      <DecimalSelect value={mapping.decimal} onChange={(decimal) => set({ decimal })} />
    </MappingFrame>
  );
}
