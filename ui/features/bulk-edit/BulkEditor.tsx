// The bulk editor: find transactions by merchant or note, keep spending and
// income apart, and apply one category and/or icon (or source) to the selection.
import { useEffect, useId, useMemo, useRef, useState } from 'react';
import { fmtFiat } from '../../market/currency';
import type { TxnRow } from '../context';
import { Glyph } from '../icons/Glyph';
import { iconLabelIn } from '../icons/icons';
import { categoryLabel, type CategoryCode } from '../transactions/categories';
import { CategoryButtons, Chip, ChipRow, FieldLabel, IconChoice, IconList } from '../transactions/Pickers';
import { Button, Dialog } from '../ui';
import {
  applyBulk,
  applyButtonText,
  bothSidesNote,
  bulkMatches,
  currentCategoryText,
  currentIconText,
  emptyListText,
  listHeader,
  pickList,
  shownSide,
  splitSides,
  typeChipText,
  type BulkChanges,
  type Scope,
  type Side,
} from './bulk';
import type { BulkApplied } from './UndoToast';
import styles from './BulkEditor.module.css';

export interface BulkEditorProps {
  open: boolean;
  onClose: () => void;
  /** The spending screen's search text. */
  seed: string;
  /** Every row, newest first, read only while the editor is open (making them is not free). */
  allRows: { readonly all: readonly TxnRow[] };
  periodRows: readonly TxnRow[];
  periodLabel: string;
  /** The period's label as it reads inside a sentence ("this month"). */
  periodInSentence: string;
  wastefulName?: string;
  onApplied: (a: BulkApplied) => void;
}

let applies = 0;

export function BulkEditor({
  open,
  onClose,
  seed,
  allRows,
  periodRows,
  periodLabel,
  periodInSentence,
  wastefulName,
  onApplied,
}: BulkEditorProps) {
  const [text, setText] = useState(seed);
  const [scope, setScope] = useState<Scope>('all');
  const [chosenSide, setChosenSide] = useState<Side | null>(null);
  const [excluded, setExcluded] = useState<ReadonlySet<string>>(new Set());
  const [cat, setCat] = useState<CategoryCode | null>(null);
  const [icon, setIcon] = useState<string | null>(null);
  const [pickerOpen, setPickerOpen] = useState(false);
  const [busy, setBusy] = useState(false);
  const [error, setError] = useState<string | null>(null);
  const searchRef = useRef<HTMLInputElement>(null);
  const ids = { search: useId(), cat: useId(), icon: useId(), scope: useId(), type: useId() };

  const clearChoices = () => {
    setChosenSide(null);
    setExcluded(new Set());
    setCat(null);
    setIcon(null);
    setPickerOpen(false);
  };

  useEffect(() => {
    if (!open) return;
    setText(seed);
    setScope('all');
    clearChoices();
    setBusy(false);
    setError(null);
    // reset from the input on every opening only
  }, [open]);

  // closed, the editor keeps the rows it last showed, so the fade-out does not redraw a new list
  const shownAll = useRef<readonly TxnRow[]>([]);
  if (open && scope === 'all') shownAll.current = allRows.all;
  const source = scope === 'all' ? shownAll.current : periodRows;
  const matches = useMemo(() => bulkMatches(source, text), [source, text]);
  const sides = useMemo(() => splitSides(matches), [matches]);
  const side = shownSide(sides, chosenSide);
  const list = sides[side];
  const selected = list.filter((r) => !excluded.has(r.id));
  const picked = side === 'spend' ? cat !== null || icon !== null : icon !== null;
  const searching = text.trim() !== '';

  const toggleRow = (id: string) => {
    setExcluded((ex) => {
      const next = new Set(ex);
      if (next.has(id)) next.delete(id);
      else next.add(id);
      return next;
    });
  };
  const toggleAll = () => {
    setExcluded(selected.length === list.length ? new Set(list.map((r) => r.id)) : new Set());
  };

  const apply = async () => {
    if (busy || selected.length === 0 || !picked) return;
    const changes: BulkChanges = {};
    if (side === 'spend' && cat) changes.code = cat;
    if (icon) changes.icon = icon;
    setBusy(true);
    setError(null);
    const out = await applyBulk(selected, changes);
    setBusy(false);
    if (out.error || !out.undo) {
      setError(out.error);
      return;
    }
    onClose();
    onApplied({ id: ++applies, count: out.count, undo: out.undo });
  };

  return (
    <Dialog open={open} onClose={onClose} title="Bulk Edit" width={560} initialFocus={searchRef}>
      <p className={styles.sub}>
        Find transactions by merchant or note, then apply one {side === 'income' ? 'source' : 'category or icon'} to all
        of them.
      </p>
      <label htmlFor={ids.search} className="visually-hidden">
        Merchant or note
      </label>
      <input
        id={ids.search}
        ref={searchRef}
        type="search"
        className={styles.input}
        placeholder="e.g. Tuition"
        value={text}
        onChange={(e) => {
          setText(e.target.value);
          clearChoices();
        }}
      />

      <div className={styles.row}>
        <FieldLabel id={ids.scope}>SCOPE</FieldLabel>
        <ChipRow labelledBy={ids.scope}>
          {(['period', 'all'] as const).map((s) => (
            <Chip
              key={s}
              on={scope === s}
              onClick={() => {
                setScope(s);
                clearChoices();
              }}
            >
              {s === 'period' ? periodLabel : 'All time'}
            </Chip>
          ))}
        </ChipRow>
      </div>

      <div className={styles.row}>
        <FieldLabel id={ids.type}>TYPE</FieldLabel>
        <ChipRow labelledBy={ids.type}>
          {(['spend', 'income'] as const).map((s) => (
            <Chip
              key={s}
              on={side === s}
              onClick={() => {
                clearChoices();
                setChosenSide(s);
              }}
            >
              {typeChipText(s, sides[s].length)}
            </Chip>
          ))}
        </ChipRow>
      </div>
      {sides.spend.length > 0 && sides.income.length > 0 && <p className={styles.note}>{bothSidesNote(text)}</p>}

      <div className={styles.listHead}>
        <span>{listHeader(list.length, side, searching)}</span>
        {list.length > 0 && (
          <button type="button" className={styles.linkBtn} onClick={toggleAll}>
            {selected.length === list.length ? 'Unselect all' : 'Select all'}
          </button>
        )}
      </div>
      <div className={styles.list}>
        {list.length === 0 ? (
          <p className={styles.emptyList}>{emptyListText(side, text, scope, periodInSentence)}</p>
        ) : (
          list.map((r) => (
            <label key={r.id} className={styles.item}>
              <input type="checkbox" checked={!excluded.has(r.id)} onChange={() => toggleRow(r.id)} />
              <span className={styles.glyph}>
                <Glyph name={r.icon} size={18} />
              </span>
              <span className={styles.itemText}>
                <span className={styles.itemName}>{r.merchant}</span>
                <span className={styles.itemMeta}>
                  {r.shortDate}, {r.iso.slice(0, 4)} ·{' '}
                  {side === 'spend' ? categoryLabel(r.code, wastefulName) : iconLabelIn(pickList('income'), r.icon)}
                </span>
              </span>
              <span className={`${styles.itemAmount} ${r.code === 'i' ? styles.pos : ''}`}>
                {r.code === 'i' ? '+' : ''}
                {fmtFiat(r.amountUsd, 2)}
              </span>
            </label>
          ))
        )}
      </div>

      {side === 'spend' && (
        <div className={styles.row}>
          <FieldLabel id={ids.cat}>CATEGORY</FieldLabel>
          <CategoryButtons
            value={cat}
            onPick={(c) => setCat((cur) => (cur === c ? null : c))}
            wastefulName={wastefulName}
            labelledBy={ids.cat}
          />
          <p className={styles.current}>
            {cat ? `Changing to ${categoryLabel(cat, wastefulName)}.` : currentCategoryText(selected, wastefulName)}
          </p>
        </div>
      )}
      <div className={styles.row}>
        <FieldLabel id={ids.icon}>{side === 'spend' ? 'ICON' : 'SOURCE'}</FieldLabel>
        <IconChoice
          list={pickList(side)}
          value={icon}
          placeholder="Leave unchanged"
          open={pickerOpen}
          onToggle={() => setPickerOpen((o) => !o)}
          labelledBy={ids.icon}
        />
        {pickerOpen && (
          <IconList
            list={pickList(side)}
            value={icon}
            leaveUnchanged
            label={side === 'spend' ? 'Icons' : 'Sources'}
            onPick={(k) => {
              setIcon(k);
              setPickerOpen(false);
            }}
            columns={side === 'spend' ? 2 : 3}
          />
        )}
        {icon === null && <p className={styles.current}>{currentIconText(selected, side)}</p>}
      </div>

      {error && (
        <p className={styles.error} role="alert">
          {error}
        </p>
      )}

      <Button variant="accent" block disabled={busy || selected.length === 0 || !picked} onClick={() => void apply()}>
        {applyButtonText({ busy, selected: selected.length, picked, side })}
      </Button>
    </Dialog>
  );
}
