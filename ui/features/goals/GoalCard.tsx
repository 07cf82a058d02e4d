// One goal on the goals screen: its target both ways, the share saved, the pace
// and what this month's watched spending costs it in days.
import { useRef } from 'react';
import { fmtBtc, fmtFiat } from '../../market/currency';
import { moveMenuFocus, useMenuDismiss } from '../ui';
import { plainNumber } from './editor';
import { daysSlower, goalProgress, paceText, percentShown, type GoalView } from './progress';
import styles from './Goals.module.css';

export interface GoalCardProps {
  goal: GoalView;
  primary: boolean;
  /** The user's name for the watched category. */
  wastefulName: string;
  /** US dollars of watched spending in the spending month. */
  wastefulUsd: number;
  menuOpen: boolean;
  /** "Make primary" is running for this goal. */
  setting: boolean;
  onMenu: (open: boolean) => void;
  onEdit: () => void;
  onMakePrimary: () => void;
  onDelete: () => void;
}

export function GoalCard({
  goal: g,
  primary,
  wastefulName,
  wastefulUsd,
  menuOpen,
  setting,
  onMenu,
  onEdit,
  onMakePrimary,
  onDelete,
}: GoalCardProps) {
  const menuButton = useRef<HTMLButtonElement>(null);
  const { pct, months } = goalProgress(g);
  const percent = percentShown(pct);
  const days = daysSlower(g, wastefulUsd);
  const btc = g.kind === 'btc';

  return (
    <article className={`${styles.card} ${primary ? styles.cardPrimary : ''}`} aria-label={g.name}>
      <div className={styles.cardTop}>
        {primary ? <span className={styles.chip}>PRIMARY</span> : <span />}
        <div className={styles.menuWrap}>
          <button
            ref={menuButton}
            type="button"
            className={styles.menuButton}
            aria-label="Goal options"
            title="Goal options"
            aria-haspopup="menu"
            aria-expanded={menuOpen}
            onClick={() => onMenu(!menuOpen)}
          >
            <DotsGlyph />
          </button>
          {menuOpen && (
            <GoalMenu
              anchor={menuButton}
              primary={primary}
              setting={setting}
              onClose={() => onMenu(false)}
              onEdit={onEdit}
              onMakePrimary={onMakePrimary}
              onDelete={onDelete}
            />
          )}
        </div>
      </div>

      <div className={styles.headline}>
        <div className={styles.titleBlock}>
          <h2 className={`${styles.name} ${primary ? styles.namePrimary : ''}`}>{g.name}</h2>
          <p className={styles.targetLine}>
            {btc
              ? `${plainNumber(g.target)} BTC · ${fmtFiat(g.targetUsd)}`
              : `${fmtFiat(g.targetUsd)} · ${fmtBtc(g.targetBtc)} BTC`}
          </p>
        </div>
        <div className={styles.percent}>
          {percent}
          <span className={styles.percentSign}>%</span>
        </div>
      </div>

      <div className={styles.track} aria-hidden="true">
        <div
          className={`${styles.fill} ${pct >= 1 ? styles.fillDone : ''}`}
          style={{ width: `${Math.max(0, pct * 100)}%` }}
        />
      </div>

      <p className={styles.savedLine}>
        {btc ? (
          <>
            <strong>{fmtBtc(g.savedBtc)} BTC</strong> of {plainNumber(g.target)} BTC
          </>
        ) : (
          <>
            <strong>{fmtFiat(g.savedUsd)}</strong> of {fmtFiat(g.targetUsd)}
          </>
        )}
      </p>

      <dl className={styles.rows}>
        <div className={styles.row}>
          <dt>At your current pace</dt>
          <dd>{paceText(months)}</dd>
        </div>
        <div className={styles.row}>
          <dt>
            This month&apos;s <strong>{wastefulName}</strong> spending
          </dt>
          <dd className={days > 0 ? styles.slower : undefined}>{days} days slower</dd>
        </div>
      </dl>

      <div className={styles.footer}>
        <span>Monthly pace</span>
        <span className={styles.footerValue}>
          {btc ? `${plainNumber(g.monthly)} BTC` : fmtFiat(g.monthlyUsd)}
          <span className={styles.perMonth}>/mo</span>
        </span>
      </div>
    </article>
  );
}

interface GoalMenuProps {
  anchor: React.RefObject<HTMLButtonElement | null>;
  primary: boolean;
  setting: boolean;
  onClose: () => void;
  onEdit: () => void;
  onMakePrimary: () => void;
  onDelete: () => void;
}

function GoalMenu({ anchor, primary, setting, onClose, onEdit, onMakePrimary, onDelete }: GoalMenuProps) {
  const ref = useRef<HTMLDivElement>(null);
  useMenuDismiss(ref, anchor, onClose);
  return (
    <div
      ref={ref}
      className={styles.menu}
      role="menu"
      aria-label="Goal options"
      onKeyDown={(e) => {
        if (e.key === 'Tab') onClose();
        else moveMenuFocus(e, ref.current);
      }}
    >
      <button type="button" role="menuitem" className={styles.menuItem} onClick={onEdit}>
        Edit
      </button>
      {!primary && (
        <button
          type="button"
          role="menuitem"
          className={styles.menuItem}
          aria-disabled={setting || undefined}
          onClick={() => {
            if (!setting) onMakePrimary();
          }}
        >
          {setting ? 'Setting…' : 'Make primary'}
        </button>
      )}
      <button type="button" role="menuitem" className={`${styles.menuItem} ${styles.menuDanger}`} onClick={onDelete}>
        Delete
      </button>
    </div>
  );
}

function DotsGlyph() {
  return (
    <svg width="18" height="18" viewBox="0 0 18 18" aria-hidden="true" focusable="false">
      <circle cx="4" cy="9" r="1.6" fill="currentColor" />
      <circle cx="9" cy="9" r="1.6" fill="currentColor" />
      <circle cx="14" cy="9" r="1.6" fill="currentColor" />
    </svg>
  );
}
