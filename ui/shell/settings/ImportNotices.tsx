// The two imports that do not exist yet, announced honestly; closing changes nothing.
import { Button, Dialog } from '../../features/ui';
import styles from './Notices.module.css';

interface NoticeWindowProps {
  open: boolean;
  onClose: () => void;
}

const STATEMENT_TITLE = 'Bank statement import — coming soon';
const SPREADSHEET_TITLE = 'Import your finances — coming soon';

function Shield() {
  return (
    <svg width="16" height="16" viewBox="0 0 24 24" fill="none" stroke="currentColor" strokeWidth="1.8"
      strokeLinecap="round" strokeLinejoin="round" aria-hidden="true" focusable="false">
      <path d="M12 3 4.5 6v5.5c0 4.4 3.1 8.2 7.5 9.5 4.4-1.3 7.5-5.1 7.5-9.5V6z" />
    </svg>
  );
}

/** Dialog key "csv". */
export function StatementImportNotice({ open, onClose }: NoticeWindowProps) {
  return (
    <Dialog open={open} onClose={onClose} ariaLabel={STATEMENT_TITLE} width={480}>
      <span className={styles.tile} aria-hidden="true">
        <svg width="24" height="24" viewBox="0 0 24 24" fill="none" stroke="currentColor" strokeWidth="1.8"
          strokeLinecap="round" strokeLinejoin="round"><path d="M12 15V4M7.5 8.5 12 4l4.5 4.5M5 15v3.5A1.5 1.5 0 0 0 6.5 20h11a1.5 1.5 0 0 0 1.5-1.5V15" /></svg>
      </span>
      <h2 className={styles.title}>{STATEMENT_TITLE}</h2>
      <p className={styles.text}>
        Drop a CSV export from your bank and Vantrel will convert every transaction to sats automatically.
        {' Until then, use '}<strong>Add transaction</strong>{' to log spending by hand.'}
      </p>
      <p className={styles.foot}><Shield />Read-only. Vantrel can never move your funds.</p>
      <Button variant="primary" block onClick={onClose}>Got it</Button>
    </Dialog>
  );
}

const SOURCES = [
  { name: 'Google Sheets', text: 'Paste a share link', glyph: 'S', color: '#0F9D58' },
  { name: 'Excel', text: '.xlsx or .xls', glyph: 'X', color: '#217346' },
  { name: 'CSV file', text: 'From any spreadsheet', glyph: '›_', color: '#5B6470' },
] as const;

/** Dialog key "import". */
export function SpreadsheetImportNotice({ open, onClose }: NoticeWindowProps) {
  return (
    <Dialog open={open} onClose={onClose} title={SPREADSHEET_TITLE} width={480}>
      <p className={styles.firstText}>
        Already keep your money in a spreadsheet? Bring it straight into Vantrel. The following import options are on the roadmap:
      </p>
      <ul className={styles.sources}>
        {SOURCES.map((s) => (
          <li key={s.name} className={styles.source} aria-disabled="true">
            <span className={styles.glyph} style={{ background: s.color }} aria-hidden="true">{s.glyph}</span>
            <span className={styles.sourceText}>
              <span className={styles.sourceName}>{s.name}</span>
              <span className={styles.sourceSub}>{s.text}</span>
            </span>
            <span className={styles.badge}>COMING SOON</span>
          </li>
        ))}
      </ul>
      <p className={styles.foot}>Read-only import. Your spreadsheet stays where it is.</p>
      <Button variant="primary" block onClick={onClose}>Got it</Button>
    </Dialog>
  );
}
