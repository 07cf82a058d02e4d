import styles from './WalletDialog.module.css';

/** The dialog's one message line; read out when it changes. */
export function Message({ text }: { text: string | null }) {
  return (
    <p className={styles.message} role="alert" aria-live="assertive">
      {text ?? ''}
    </p>
  );
}
