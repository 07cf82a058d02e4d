// The workbook table: the wallet row first, then assets and liabilities, each
// with its balance in fiat, BTC and sats and its share of gross assets.
import { useState } from 'react';
import { fmtBtc, fmtFiat, fmtSats } from '../../market/currency';
import { SATS_PER_BTC } from '../../market/currencies';
import type { AccountRow } from '../context';
import { accountColor, HAND_MADE_TYPES, LIABILITY_COLOR, TYPE_COLORS } from './accountTypes';
import { BalanceEditor } from './BalanceEditor';
import { btcAtPrice, type NetWorth } from './networth';
import { pctOfGross, workbookOrder } from './sheet';
import type { AccountPatch } from './useWorkbook';
import styles from './Finances.module.css';

const MINUS = '\u2212';
// characters a name field is sized for
const NAME_SIZE_MIN = 10;
const NAME_SIZE_MAX = 26;

export interface WorkbookTableProps {
  nw: NetWorth;
  rows: readonly AccountRow[];
  /** null without a wallet */
  walletMode: string | null;
  onWallet: () => void;
  onChange: (id: string, patch: AccountPatch) => void;
  onRemove: (row: AccountRow) => void;
}

export function WorkbookTable({ nw, rows, walletMode, onWallet, onChange, onRemove }: WorkbookTableProps) {
  const manual = walletMode === 'manual';
  const walletTip = manual ? 'Manual balance — click to update' : 'Manage wallet — sync or replace';
  return (
    <div className={styles.tableWrap}>
      <table className={styles.table}>
        <thead>
          <tr>
            <th scope="col">Account</th>
            <th scope="col">Type</th>
            <th scope="col" className={styles.num}>
              Balance
            </th>
            <th scope="col" className={styles.num}>
              In BTC
            </th>
            <th scope="col" className={styles.num}>
              In sats
            </th>
            <th scope="col" className={styles.pctHead}>
              % of net worth
            </th>
            <th scope="col">
              <span className="visually-hidden">Remove</span>
            </th>
          </tr>
        </thead>
        <tbody>
          {walletMode !== null && (
            <tr className={styles.walletRow} title={walletTip} onClick={onWallet}>
              <td>
                <button
                  type="button"
                  className={styles.nameBtn}
                  title={walletTip}
                  onClick={(e) => {
                    e.stopPropagation();
                    onWallet();
                  }}
                >
                  <Dot color={TYPE_COLORS.Bitcoin} live />
                  <span className={styles.nameText}>
                    <span className={styles.name}>Bitcoin</span>
                    <span className={styles.sub}>
                      {manual ? 'Manual balance — click to update' : 'Synced live from wallet'}
                    </span>
                  </span>
                </button>
              </td>
              <td>Bitcoin</td>
              <td className={styles.num}>{fmtFiat(nw.walletUsd)}</td>
              <td className={styles.num}>{fmtBtc(nw.walletBtc)}</td>
              <td className={styles.num}>{fmtSats(nw.walletBtc * SATS_PER_BTC)}</td>
              <td>
                <Share pct={pctOfGross(nw.walletUsd, nw.grossAssetsUsd)} color={TYPE_COLORS.Bitcoin} />
              </td>
              <td />
            </tr>
          )}
          {workbookOrder(rows).map((r) => (
            <AccountLine key={r.id} row={r} nw={nw} onChange={onChange} onRemove={onRemove} />
          ))}
        </tbody>
      </table>
    </div>
  );
}

function AccountLine({
  row,
  nw,
  onChange,
  onRemove,
}: {
  row: AccountRow;
  nw: NetWorth;
  onChange: WorkbookTableProps['onChange'];
  onRemove: WorkbookTableProps['onRemove'];
}) {
  const bank = row.plaidAccountId !== null;
  const usd = Number(row.balanceUsd) || 0;
  const btc = btcAtPrice(usd, nw.priceUsd);
  const sign = row.isLiability ? MINUS : '';
  const label = row.name || 'Untitled';
  return (
    <tr>
      <td>
        <div className={styles.nameCell}>
          <Dot color={accountColor(row)} live={bank} />
          <span className={styles.nameText}>
            {bank ? (
              <span className={styles.name}>{row.name}</span>
            ) : (
              <NameField name={row.name} onSave={(name) => onChange(row.id, { name })} />
            )}
            <span className={styles.sub}>
              {bank ? 'Synced from your bank' : row.isLiability ? 'Liability' : 'Asset'}
            </span>
          </span>
        </div>
      </td>
      <td>
        {!bank && !row.isLiability ? (
          <select
            className={styles.typeSelect}
            aria-label={`Type of ${label}`}
            value={row.type}
            onChange={(e) => onChange(row.id, { type: e.target.value })}
          >
            {/* a stored type outside the list stays choosable until changed */}
            {!(HAND_MADE_TYPES as readonly string[]).includes(row.type) && <option value={row.type}>{row.type}</option>}
            {HAND_MADE_TYPES.map((t) => (
              <option key={t} value={t}>
                {t}
              </option>
            ))}
          </select>
        ) : row.isLiability ? (
          'Liability'
        ) : (
          row.type
        )}
      </td>
      <td className={styles.num}>
        {bank ? (
          fmtFiat(usd)
        ) : (
          <BalanceEditor
            balanceUsd={usd}
            label={`Balance of ${label}`}
            onCommit={(v) => onChange(row.id, { balanceUsd: v })}
          />
        )}
      </td>
      <td className={styles.num}>
        {sign}
        {fmtBtc(btc)}
      </td>
      <td className={styles.num}>
        {sign}
        {fmtSats(btc * SATS_PER_BTC)}
      </td>
      <td>
        {row.isLiability ? (
          <span className={styles.owed} style={{ color: LIABILITY_COLOR }}>
            {MINUS}
            {fmtFiat(usd)}
          </span>
        ) : (
          <Share pct={pctOfGross(usd, nw.grossAssetsUsd)} color={accountColor(row)} />
        )}
      </td>
      <td>
        {!bank && (
          <button
            type="button"
            className={styles.remove}
            title="Remove row"
            aria-label={`Remove ${label}`}
            onClick={() => onRemove(row)}
          >
            ×
          </button>
        )}
      </td>
    </tr>
  );
}

/** A hand-made account's name: saved trimmed on leaving the field, "Untitled" when blank. */
function NameField({ name, onSave }: { name: string; onSave: (name: string) => void }) {
  const [text, setText] = useState<string | null>(null);
  const commit = () => {
    if (text === null) return;
    const next = text.trim() || 'Untitled';
    setText(null);
    if (next !== name) onSave(next);
  };
  const value = text ?? name;
  return (
    <input
      className={styles.nameInput}
      aria-label="Account name"
      // wide enough for the name, so the column shows it whole
      size={Math.min(NAME_SIZE_MAX, Math.max(NAME_SIZE_MIN, value.length + 1))}
      value={value}
      onChange={(e) => setText(e.target.value)}
      onBlur={commit}
      onKeyDown={(e) => {
        if (e.key === 'Enter') e.currentTarget.blur();
      }}
    />
  );
}

function Dot({ color, live }: { color: string; live?: boolean }) {
  return (
    <span
      className={`${styles.dot} ${live ? styles.live : ''}`}
      style={{ background: color, color }}
      aria-hidden="true"
    />
  );
}

function Share({ pct, color }: { pct: number; color: string }) {
  return (
    <span className={styles.share}>
      <span className={styles.shareBar} aria-hidden="true">
        <span style={{ width: `${Math.min(100, Math.max(0, pct))}%`, background: color }} />
      </span>
      <span className={styles.sharePct}>{`${pct}%`}</span>
    </span>
  );
}
