import { useId } from 'react';
import { useBtcPriceValue } from '../../hooks/usePrice';
import { btcToUsd, fmtFiat } from '../../market';
import { Button } from '../ui';
import { Message } from './Message';
import { XPUB_PLACEHOLDER } from './rules';
import type { Tab, WalletDialogState } from './useWalletDialog';
import styles from './WalletDialog.module.css';

const TABS: Array<[Tab, string]> = [
  ['xpub', 'Sync with xpub'],
  ['manual', 'Enter manually'],
];

export function InputScreen({ s, hasWallet, watched }: { s: WalletDialogState; hasWallet: boolean; watched: boolean }) {
  const id = useId();
  const locked = s.busy || s.status === 'done';
  return (
    <div className={styles.body}>
      <p className={styles.lead}>
        {s.tab === 'manual' ? (
          'Type the amount of Bitcoin you hold. Vantrel tracks it as-is — you update it whenever it changes.'
        ) : (
          <>
            Paste your extended public key (xpub / ypub / zpub). <strong>READ-ONLY</strong> — Vantrel tracks your
            balance without ever touching your keys.
          </>
        )}
      </p>
      <div className={styles.tabs} role="tablist" aria-label="How to add your Bitcoin">
        {TABS.map(([key, label]) => (
          <button
            key={key}
            type="button"
            role="tab"
            id={`${id}-tab-${key}`}
            aria-selected={s.tab === key}
            aria-controls={`${id}-panel`}
            tabIndex={s.tab === key ? 0 : -1}
            className={`${styles.tab} ${s.tab === key ? styles.tabOn : ''}`}
            onClick={() => s.setTab(key)}
            onKeyDown={(e) => {
              if (e.key === 'ArrowLeft' || e.key === 'ArrowRight') {
                e.preventDefault();
                const next = key === 'xpub' ? 'manual' : 'xpub';
                s.setTab(next);
                document.getElementById(`${id}-tab-${next}`)?.focus();
              }
            }}
            disabled={locked}
          >
            {label}
          </button>
        ))}
      </div>
      <div id={`${id}-panel`} className={styles.panel} role="tabpanel" aria-labelledby={`${id}-tab-${s.tab}`}>
        {s.tab === 'manual' ? <ManualTab s={s} watched={watched} locked={locked} /> : <XpubTab s={s} />}
      </div>
      {hasWallet && (
        <button type="button" className={styles.link} onClick={s.back} disabled={locked}>
          Back
        </button>
      )}
    </div>
  );
}

function ManualTab({ s, watched, locked }: { s: WalletDialogState; watched: boolean; locked: boolean }) {
  useBtcPriceValue();
  const id = useId();
  const positive = s.amount > 0;
  return (
    <>
      <label htmlFor={id} className={styles.fieldLabel}>
        BITCOIN YOU HOLD
      </label>
      <div className={styles.amountField}>
        <input
          id={id}
          className={styles.amountInput}
          inputMode="decimal"
          autoComplete="off"
          placeholder="0.00"
          value={s.amountText}
          onChange={(e) => s.setAmountText(e.target.value)}
          onKeyDown={(e) => {
            if (e.key === 'Enter' && positive && !locked) s.saveManual();
          }}
          aria-describedby={`${id}-hint`}
        />
        <span className={styles.amountUnit} aria-hidden="true">
          BTC
        </span>
      </div>
      <p id={`${id}-hint`} className={styles.hint} aria-live="polite">
        {positive ? `≈ ${fmtFiat(btcToUsd(s.amount))} at today's price` : ' '}
      </p>
      {watched && (
        <p className={styles.note}>
          Saving a manual balance replaces your synced wallet — the stored xpub is removed and the balance stops
          updating automatically.
        </p>
      )}
      <Message text={s.message} />
      <Button block onClick={s.saveManual} disabled={!positive || locked} busy={s.busy}>
        {s.busy ? 'Saving…' : s.status === 'done' ? 'Saved ✓' : 'Save balance'}
      </Button>
    </>
  );
}

function XpubTab({ s }: { s: WalletDialogState }) {
  const id = useId();
  return (
    <>
      <label htmlFor={id} className="visually-hidden">
        Extended public key
      </label>
      <textarea
        id={id}
        className={styles.keyInput}
        rows={3}
        placeholder={XPUB_PLACEHOLDER}
        value={s.keyText}
        onChange={(e) => s.setKeyText(e.target.value)}
        autoComplete="off"
        autoCapitalize="off"
        autoCorrect="off"
        spellCheck={false}
        aria-invalid={s.message ? true : undefined}
      />
      <p className={styles.hint}>
        Running your own node? An output descriptor, such as wpkh([…]xpub…/&lt;0;1&gt;/*), works too.
      </p>
      <Message text={s.message} />
      <div className={styles.explain}>
        <strong>What&apos;s an xpub key?</strong>
        <p>
          A public key that lets Vantrel see your balance and addresses — never spend. Export it from your hardware
          wallet (Trezor, Ledger, Sparrow, etc.). Never paste your seed phrase or a private key.
        </p>
      </div>
      <Button block variant="accent" onClick={s.confirmBalance} disabled={!s.keyText.trim()}>
        Confirm balance
      </Button>
    </>
  );
}
