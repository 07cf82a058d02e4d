// Pieces the import windows share: the file chooser of the first step and the
// reading of the chosen file, the mapping step's frame and its column selects,
// and the list of skipped lines.
import { useId, useRef, useState, type ReactNode } from 'react';
import { CURRENCY_CODES, currencyOptionLabel, type CurrencyCode } from '../../market/currency';
import { getFxRate } from '../../market/spot';
import { openFileDialog, readChosenFile } from '../../platform/dialog';
import { errorMessage, isDesktopShell } from '../../platform/native';
import { Button } from '../ui';
import type { DecimalMark } from './amounts';
import type { Table } from './csv';
import { ImportError, MAX_IMPORT_BYTES } from './errors';
import { checkSize, openStatement, type OpenedFile } from './open';
import type { SkippedLine } from './statement';
import styles from './Import.module.css';

/** A file the user chose: its name, and its bytes once read (a file over 50 MB or an empty one is refused then). */
export interface PickedFile {
  name: string;
  read(): Promise<Uint8Array>;
}

export const READ_FAILED = "This file couldn't be read.";

/**
 * Reading a chosen file for a window: `reading` while it is read, then
 * `onOpened` with what it holds. An `ImportError` thrown by either is the
 * message shown; any other failure shows that the file couldn't be read.
 */
export function useFileRead(onOpened: (name: string, file: OpenedFile) => void) {
  const [reading, setReading] = useState(false);
  const [error, setError] = useState<string | null>(null);
  const pick = async (file: PickedFile) => {
    setError(null);
    setReading(true);
    try {
      onOpened(file.name, openStatement(file.name, await file.read()));
    } catch (e) {
      setError(e instanceof ImportError ? e.message : READ_FAILED);
      if (!(e instanceof ImportError)) console.error('[import] reading failed:', e);
    } finally {
      setReading(false);
    }
  };
  return { reading, error, pick };
}

export interface FilePickerProps {
  /** The text above the button. */
  intro: ReactNode;
  /** How the hidden input is named to assistive technology. */
  label: string;
  /** The title of the desktop app's file chooser. */
  title: string;
  extensions: readonly string[];
  reading: boolean;
  error: string | null;
  onPick: (file: PickedFile) => void;
  children?: ReactNode;
}

function fromInput(f: File): PickedFile {
  return {
    name: f.name,
    read: async () => {
      checkSize(f.size);
      return new Uint8Array(await f.arrayBuffer());
    },
  };
}

/**
 * In the desktop app, the host's own open dialog: the host then reads the file
 * the user chose there (and no other) for the page. Null when cancelled.
 */
async function chooseInHost(title: string, extensions: readonly string[]): Promise<PickedFile | null> {
  // GTK's patterns match case: STATEMENT.CSV is offered too
  const patterns = extensions.flatMap((e) => [e, e.toUpperCase()]);
  const path = await openFileDialog({
    title,
    filters: [{ name: extensions.map((e) => `.${e}`).join(', '), extensions: patterns }],
  });
  if (!path) return null;
  return {
    name: path.slice(path.lastIndexOf('/') + 1),
    read: async () => {
      const f = await readChosenFile(path, MAX_IMPORT_BYTES);
      checkSize(f.bytes?.length ?? f.size);
      return f.bytes ?? new Uint8Array(0);
    },
  };
}

/** The first step: what to choose, the button that opens the system's file chooser, and what went wrong. */
export function FilePicker({ intro, label, title, extensions, reading, error, onPick, children }: FilePickerProps) {
  const fileRef = useRef<HTMLInputElement>(null);
  const id = useId();
  const [chooserError, setChooserError] = useState<string | null>(null);
  const choose = () => {
    setChooserError(null);
    if (!isDesktopShell()) {
      fileRef.current?.click();
      return;
    }
    chooseInHost(title, extensions).then(
      (f) => {
        if (f) onPick(f);
      },
      (e: unknown) => setChooserError(`The file chooser couldn't be opened: ${errorMessage(e)}`),
    );
  };
  return (
    <div className={styles.body}>
      <p className={styles.text}>{intro}</p>
      <input
        ref={fileRef}
        id={id}
        type="file"
        className={styles.fileInput}
        // the button below opens it; the input itself is no second tab stop
        tabIndex={-1}
        aria-label={label}
        accept={extensions.map((e) => `.${e}`).join(',')}
        onChange={(e) => {
          const f = e.target.files?.[0];
          // cleared so that choosing the same file again is seen
          e.target.value = '';
          if (f) onPick(fromInput(f));
        }}
      />
      {(chooserError ?? error) && (
        <div className={styles.error} role="alert">
          {chooserError ?? error}
        </div>
      )}
      <Button variant="accent" block disabled={reading} onClick={choose}>
        {reading ? 'Reading…' : 'Choose a file'}
      </Button>
      {children}
    </div>
  );
}

/** "Payee (B)", or "Column B" when the sheet names no columns. */
export function columnName(table: Table, header: boolean, i: number): string {
  const letter =
    i < 26
      ? String.fromCharCode(65 + i)
      : `${String.fromCharCode(64 + Math.floor(i / 26))}${String.fromCharCode(65 + (i % 26))}`;
  const name = header ? (table[0]?.[i] ?? '').trim() : '';
  return name ? `${name} (${letter})` : `Column ${letter}`;
}

/** The lines that will not be imported, each with its reason; open when nothing else is left. */
export function SkippedList({ skipped, open }: { skipped: readonly SkippedLine[]; open: boolean }) {
  if (skipped.length === 0) return null;
  return (
    <details className={styles.skipped} open={open}>
      <summary>
        {skipped.length === 1 ? '1 line skipped' : `${skipped.length.toLocaleString('en-US')} lines skipped`}
      </summary>
      <ul>
        {skipped.slice(0, 200).map((s) => (
          <li key={s.line}>
            Line {s.line}: {s.reason}
          </li>
        ))}
        {skipped.length > 200 && <li>…and {skipped.length - 200} more</li>}
      </ul>
    </details>
  );
}

/** The first rows of a sheet under its column names, for the mapping step. */
export function SampleTable({ table, header, columns }: { table: Table; header: boolean; columns: number[] }) {
  const sample = table.slice(header ? 1 : 0, (header ? 1 : 0) + 4);
  return (
    <div className={styles.sampleWrap}>
      <table className={styles.table}>
        <thead>
          <tr>
            {columns.map((i) => (
              <th key={i} scope="col">
                {columnName(table, header, i)}
              </th>
            ))}
          </tr>
        </thead>
        <tbody>
          {sample.map((r, n) => (
            <tr key={n}>
              {columns.map((i) => (
                <td key={i}>{r[i] ?? ''}</td>
              ))}
            </tr>
          ))}
        </tbody>
      </table>
    </div>
  );
}

/** The columns of a sheet, by the widest of its first rows. */
export function sheetColumns(table: Table): number[] {
  return [...Array(Math.max(0, ...table.slice(0, 20).map((r) => r.length))).keys()];
}

export interface MappingFrameProps {
  table: Table;
  fileName: string;
  header: boolean;
  onHeader: (header: boolean) => void;
  /** Said after the request to map the columns. */
  note?: string;
  complete: boolean;
  onBack: () => void;
  onNext: () => void;
  /** The selects of the window's columns. */
  children: ReactNode;
}

/** The mapping step: a sample of the sheet, the header switch, the window's selects, back and on to the preview. */
export function MappingFrame({
  table,
  fileName,
  header,
  onHeader,
  note,
  complete,
  onBack,
  onNext,
  children,
}: MappingFrameProps) {
  return (
    <div className={styles.body}>
      <p className={styles.text}>
        Tell Vantrel which columns of <strong>{fileName}</strong> hold what.{note && ` ${note}`}
      </p>
      <SampleTable table={table} header={header} columns={sheetColumns(table)} />
      <label className={styles.check}>
        <input type="checkbox" checked={header} onChange={(e) => onHeader(e.target.checked)} />
        The first row holds column names
      </label>
      <div className={styles.grid}>{children}</div>
      <div className={styles.actions}>
        <Button variant="secondary" onClick={onBack}>
          Choose another file
        </Button>
        <Button variant="accent" disabled={!complete} onClick={onNext}>
          Show preview
        </Button>
      </div>
    </div>
  );
}

export interface ColumnSelectProps {
  label: string;
  table: Table;
  header: boolean;
  value: number | null;
  onPick: (column: number | null) => void;
  /** The choice of no column, for a column the sheet may not have. */
  none?: string;
}

/** A labelled choice of one column of the sheet. */
export function ColumnSelect({ label, table, header, value, onPick, none }: ColumnSelectProps) {
  const id = useId();
  return (
    <div>
      <label className={styles.label} htmlFor={id}>
        {label}
      </label>
      <select
        id={id}
        className={styles.select}
        value={value ?? -1}
        onChange={(e) => {
          const i = Number(e.target.value);
          onPick(i < 0 ? null : i);
        }}
      >
        {none ? (
          <option value={-1}>{none}</option>
        ) : value === null || value < 0 ? (
          <option value={-1}>Choose a column</option>
        ) : null}
        {sheetColumns(table).map((i) => (
          <option key={i} value={i}>
            {columnName(table, header, i)}
          </option>
        ))}
      </select>
    </div>
  );
}

/** How the sheet writes its decimals. */
export function DecimalSelect({ value, onChange }: { value: DecimalMark; onChange: (mark: DecimalMark) => void }) {
  const id = useId();
  return (
    <div>
      <label className={styles.label} htmlFor={id}>
        DECIMALS
      </label>
      <select id={id} className={styles.select} value={value} onChange={(e) => onChange(e.target.value as DecimalMark)}>
        <option value=".">1,234.56</option>
        <option value=",">1.234,56</option>
      </select>
    </div>
  );
}

/** The currency the file's figures are in, and the rate they are converted at. */
export function CurrencyChoice({
  label,
  value,
  onChange,
  note = '',
  children,
}: {
  label: string;
  value: CurrencyCode;
  onChange: (code: CurrencyCode) => void;
  note?: string;
  /** More choices on the same line. */
  children?: ReactNode;
}) {
  const id = useId();
  return (
    <>
      <div className={styles.controls}>
        <div>
          <label className={styles.label} htmlFor={id}>
            {label}
          </label>
          <select
            id={id}
            className={styles.select}
            value={value}
            onChange={(e) => onChange(e.target.value as CurrencyCode)}
          >
            {CURRENCY_CODES.map((c) => (
              <option key={c} value={c}>
                {currencyOptionLabel(c)}
              </option>
            ))}
          </select>
        </div>
        {children}
      </div>
      {value !== 'USD' && (
        <p className={styles.note}>
          {`Converted to US dollars at today's rate: 1 USD = ${getFxRate(value).toLocaleString('en-US', { maximumFractionDigits: 4 })} ${value}.${note}`}
        </p>
      )}
    </>
  );
}

/** A failed import: nothing was written, and the host's reason. */
export function ImportFailed({ error }: { error: string | null }) {
  if (!error) return null;
  return (
    <div className={styles.error} role="alert">
      <p>Couldn&apos;t import — nothing was added.</p>
      <p className={styles.mono}>{error}</p>
    </div>
  );
}
