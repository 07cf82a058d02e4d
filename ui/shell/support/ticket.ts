// Support messages: their types and texts, and the new mail message that
// carries a ticket to the support address.

export type SupportType = 'bug' | 'feature' | 'feedback' | 'account';

export const SUPPORT_TYPES: readonly { id: SupportType; label: string; text: string }[] = [
  { id: 'bug', label: 'Report a bug', text: 'Something broke or looks wrong' },
  { id: 'feature', label: 'Request a feature', text: 'An idea to make Vantrel better' },
  { id: 'feedback', label: 'Share feedback', text: "Tell us how we're doing" },
  { id: 'account', label: 'Account & billing', text: 'Wallet, plan, or data questions' },
];

export const IMPACT_QUESTION = 'How is this affecting your Vantrel experience?';

export interface SupportTicket {
  type: SupportType;
  subject: string;
  message: string;
  /** How it affects the user; optional. */
  goal: string;
  /** Always empty here: the reply goes to the address the mail is sent from. */
  email: string;
}

export function messagePlaceholder(type: SupportType): string {
  if (type === 'bug') return 'What happened, and what did you expect? Steps to reproduce help a lot.';
  if (type === 'feature') return 'Describe the feature and the problem it would solve for you.';
  return "Share as much as you'd like — we read everything.";
}

export function canSend(subject: string, message: string): boolean {
  return subject.trim() !== '' && message.trim() !== '';
}

function typeLabel(type: SupportType): string {
  return SUPPORT_TYPES.find((t) => t.id === type)?.label ?? type;
}

// Mail addresses keep their line breaks as CRLF and every reserved character
// percent-encoded, so nothing typed can add a recipient or a header.
function encode(text: string): string {
  return encodeURIComponent(text.replace(/\r\n|\r|\n/g, '\r\n'));
}

/** A mailto address to `to` whose subject and body carry the ticket. */
export function supportMailto(ticket: SupportTicket, to: string): string {
  const body = [`Type: ${typeLabel(ticket.type)}`, '', ticket.message.trim()];
  if (ticket.goal.trim()) body.push('', IMPACT_QUESTION, ticket.goal.trim());
  const subject = `${typeLabel(ticket.type)}: ${ticket.subject.trim()}`;
  return `${mailtoAddress(to)}?subject=${encode(subject)}&body=${encode(body.join('\n'))}`;
}

/** A mailto address for a new, empty message to `to`. */
export function mailtoAddress(to: string): string {
  return `mailto:${encodeURIComponent(to.trim()).replace(/%40/g, '@')}`;
}
