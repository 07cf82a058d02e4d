// Contact support: a message form handed to the mail program, the ways to
// reach us directly, and what to expect.
import { useEffect, useId, useRef, useState, type FormEvent } from 'react';
import { failureText } from '../../data/change';
import { Notice, TextField } from '../../features/ui';
import { copyText } from '../../platform/clipboard';
import { config, productUrl } from '../../platform/config';
import { openExternal } from '../external';
import { useFlash } from '../useFlash';
import { COPIED_MS } from '../settings/rules';
import { notifySupportTicket, openSupportMail } from './deliver';
import { canSend, IMPACT_QUESTION, messagePlaceholder, SUPPORT_TYPES, type SupportType } from './ticket';
import styles from './Support.module.css';

/**
 * The bitcoin sign drawn as artwork: many systems have no font with U+20BF.
 * Screen readers get the character itself.
 */
function BitcoinSign({ size }: { size: string | number }) {
  return (
    <svg
      width={size}
      height={size}
      viewBox="0 0 24 24"
      role="img"
      aria-label="₿"
      className={styles.sign}
      fill="none"
      stroke="currentColor"
      strokeWidth="2.2"
      strokeLinecap="round"
      strokeLinejoin="round"
    >
      <path d="M8 5.5v13M8 5.5h5.2a3.2 3.2 0 0 1 0 6.4H8h6a3.3 3.3 0 0 1 0 6.6H8M10 3v2.5M13 3v2.5M10 18.5V21M13 18.5V21" />
    </svg>
  );
}

const EXPECT = [
  { title: 'Reply within 1 day', text: 'Real humans, no ticket-bot runaround.' },
  { title: 'Your keys, your coins', text: "We can't move funds — we only ever read." },
  { title: 'Feedback shapes the roadmap', text: 'Feature requests are reviewed every week.' },
] as const;

export function SupportScreen() {
  const address = config().supportEmail;
  const [type, setType] = useState<SupportType>('bug');
  const [subject, setSubject] = useState('');
  const [message, setMessage] = useState('');
  const [goal, setGoal] = useState('');
  const [sending, setSending] = useState(false);
  const [ready, setReady] = useState(false);
  const [sendError, setSendError] = useState<string | null>(null);
  const [mailError, setMailError] = useState<string | null>(null);
  const [copied, showCopied] = useFlash(COPIED_MS);
  const [helpError, setHelpError] = useState<string | null>(null);
  const ids = useId();
  const readyHeading = useRef<HTMLHeadingElement>(null);

  // The confirmation replaces the form: focus its heading, so keyboard and
  // screen-reader users land on what happened.
  useEffect(() => {
    if (ready) readyHeading.current?.focus();
  }, [ready]);

  const send = async (e: FormEvent) => {
    e.preventDefault();
    if (sending || !canSend(subject, message)) return;
    setSending(true);
    setSendError(null);
    try {
      await notifySupportTicket({ type, subject, message, goal, email: '' });
      setReady(true);
    } catch (err) {
      setSendError(failureText(err));
    } finally {
      setSending(false);
    }
  };

  const sendAnother = () => {
    setType('bug');
    setSubject('');
    setMessage('');
    setGoal('');
    setReady(false);
  };

  const copyAddress = async () => {
    // a refused clipboard changes nothing
    if (await copyText(address)) showCopied();
  };

  const openMail = () => {
    setMailError(null);
    openSupportMail().catch((e: unknown) => setMailError(failureText(e)));
  };

  const openHelp = () => {
    setHelpError(null);
    openExternal(productUrl('/help')).catch((e: unknown) => setHelpError(failureText(e)));
  };

  return (
    <div className={styles.screen}>
      <section className={styles.banner} aria-labelledby={`${ids}-headline`}>
        <span className={styles.tile} aria-hidden="true">
          <BitcoinSign size={30} />
        </span>
        <div className={styles.bannerText}>
          <span className={styles.kicker}>SUPPORT · VANTREL</span>
          <h2 id={`${ids}-headline`} className={styles.headline}>
            Stuck, curious, or have an idea? We'll help you stay on course.
          </h2>
          <p className={styles.bannerSub}>
            Every message reaches a real person who cares about your Bitcoin goals. Most replies land within a day.
          </p>
        </div>
        <span className={styles.online}>
          <span className={styles.dot} aria-hidden="true" />
          Support is online
        </span>
      </section>

      <div className={styles.columns}>
        <div className={`${styles.card} ${styles.formCard}`}>
          {ready ? (
            <div className={styles.ready} role="status">
              <span className={styles.check} aria-hidden="true">
                <svg
                  width="26"
                  height="26"
                  viewBox="0 0 24 24"
                  fill="none"
                  stroke="currentColor"
                  strokeWidth="2.2"
                  strokeLinecap="round"
                  strokeLinejoin="round"
                >
                  <path d="M5 12.5 10 17.5 19 7" />
                </svg>
              </span>
              <h3 ref={readyHeading} tabIndex={-1} className={styles.readyTitle}>
                Your message is ready in your mail app
              </h3>
              <p className={styles.readyText}>
                {'We opened it addressed to '}
                <strong>{address}</strong>
                {'. Press Send there and it reaches a real person — usually with a reply within a day. Keep stacking. '}
                <BitcoinSign size="1em" />
              </p>
              <div className={styles.readyActions}>
                <button type="button" className={styles.primary} onClick={sendAnother}>
                  Send another
                </button>
                <button type="button" className={styles.link} onClick={() => setReady(false)}>
                  Back to your message
                </button>
              </div>
            </div>
          ) : (
            <form className={styles.form} onSubmit={send}>
              <fieldset className={styles.types}>
                <legend className={styles.label}>WHAT CAN WE HELP WITH?</legend>
                <div className={styles.typeGrid}>
                  {SUPPORT_TYPES.map((t) => (
                    <button
                      key={t.id}
                      type="button"
                      aria-pressed={t.id === type}
                      className={`${styles.type} ${t.id === type ? styles.typeOn : ''}`}
                      onClick={() => setType(t.id)}
                    >
                      <span className={styles.typeLabel}>{t.label}</span>
                      <span className={styles.typeText}>{t.text}</span>
                    </button>
                  ))}
                </div>
              </fieldset>

              <TextField label="Subject" value={subject} onChange={setSubject} placeholder="A one-line summary" />

              <div className={styles.field}>
                <label htmlFor={`${ids}-message`} className={styles.fieldLabel}>
                  Tell us more
                </label>
                <textarea
                  id={`${ids}-message`}
                  aria-describedby={`${ids}-message-hint`}
                  rows={5}
                  className={styles.area}
                  value={message}
                  onChange={(e) => setMessage(e.target.value)}
                  placeholder={messagePlaceholder(type)}
                />
                <span id={`${ids}-message-hint`} className={styles.hint}>
                  The more detail, the faster we can help
                </span>
              </div>

              <TextField
                label={IMPACT_QUESTION}
                hint="Optional"
                value={goal}
                onChange={setGoal}
                placeholder="e.g. blocking my monthly DCA, or stacking toward 0.1 BTC"
              />

              {sendError && (
                <Notice>
                  {`Your mail app couldn't be opened, so nothing was sent (${sendError}). Your message is still here — you can send it to ${address} from any mail program.`}
                </Notice>
              )}

              <div className={styles.sendLine}>
                <p className={styles.note}>We appreciate your feedback. We never share your data.</p>
                <button type="submit" className={styles.primary} disabled={sending || !canSend(subject, message)}>
                  Send to support →
                </button>
              </div>
            </form>
          )}
        </div>

        <div className={styles.side}>
          <section className={styles.card} aria-labelledby={`${ids}-reach`}>
            <h3 id={`${ids}-reach`} className={styles.label}>
              Reach us directly
            </h3>
            <div className={styles.emailBox}>
              <div className={styles.emailText}>
                <span className={styles.small}>EMAIL</span>
                <span className={styles.address}>{address}</span>
              </div>
              <button
                type="button"
                className={styles.copy}
                onClick={() => {
                  void copyAddress();
                }}
                aria-live="polite"
              >
                {copied ? 'Copied' : 'Copy'}
              </button>
            </div>
            <button type="button" className={styles.secondary} onClick={openMail}>
              Open in mail app
            </button>
            {mailError && (
              <p className={styles.error} role="alert">
                {mailError}
              </p>
            )}
          </section>

          <section className={styles.card} aria-labelledby={`${ids}-expect`}>
            <h3 id={`${ids}-expect`} className={styles.label}>
              What to expect
            </h3>
            <ul className={styles.points}>
              {EXPECT.map((p) => (
                <li key={p.title}>
                  <span className={styles.pointDot} aria-hidden="true" />
                  <span>
                    <span className={styles.pointTitle}>{p.title}</span>
                    <span className={styles.pointText}>{p.text}</span>
                  </span>
                </li>
              ))}
            </ul>
          </section>

          <section className={`${styles.card} ${styles.darkCard}`} aria-labelledby={`${ids}-before`}>
            <h3 id={`${ids}-before`} className={styles.label}>
              Before you ask
            </h3>
            <p className={styles.darkText}>
              Many answers live in our Help &amp; FAQ — wallet syncing, sats display, and goal tracking.
            </p>
            <button type="button" className={styles.helpLink} onClick={openHelp}>
              Browse Help &amp; FAQ
            </button>
            {helpError && (
              <p className={styles.error} role="alert">
                {helpError}
              </p>
            )}
          </section>
        </div>
      </div>
    </div>
  );
}
