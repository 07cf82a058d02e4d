import type { Figure } from './figures';
import styles from './Overview.module.css';

/** A figure's number with its unit word set smaller beside it. */
export function FigureText({ f }: { f: Figure }) {
  return (
    <>
      {f.value}
      {f.unit && <span className={styles.figureUnit}>{f.unit}</span>}
    </>
  );
}
