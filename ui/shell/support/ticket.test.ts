import { describe, expect, it } from 'vitest';
import { canSend, mailtoAddress, supportMailto } from './ticket';

/** The parts of a mailto address as a mail program reads them. */
function parse(url: string) {
  const u = new URL(url);
  return {
    to: decodeURIComponent(u.pathname),
    subject: u.searchParams.get('subject'),
    body: u.searchParams.get('body'),
    keys: [...u.searchParams.keys()],
  };
}

describe('support ticket', () => {
  it.each([
    ['Crash', 'It crashed', true],
    ['Crash', '   ', false],
    ['  ', 'It crashed', false],
  ])('subject %j, message %j can be sent: %s', (s, m, ok) => {
    expect(canSend(s, m)).toBe(ok);
  });

  it('fills a new message to support with the type, subject, message and impact', () => {
    const url = supportMailto(
      {
        type: 'feature',
        subject: ' Dark mode ',
        message: 'Please add it.\nMy eyes hurt.',
        goal: 'evenings',
        email: '',
      },
      'support@vantrelbtc.app',
    );
    expect(url.startsWith('mailto:support@vantrelbtc.app?subject=')).toBe(true);
    expect(url).toContain('%0D%0A');
    expect(parse(url)).toEqual({
      to: 'support@vantrelbtc.app',
      subject: 'Request a feature: Dark mode',
      body: 'Type: Request a feature\r\n\r\nPlease add it.\r\nMy eyes hurt.\r\n\r\nHow is this affecting your Vantrel experience?\r\nevenings',
      keys: ['subject', 'body'],
    });
  });

  it('keeps typed separators inside the fields: no extra recipient or header', () => {
    const url = supportMailto(
      {
        type: 'bug',
        subject: 'a&cc=evil@example.com',
        message: 'x?bcc=evil@example.com#frag',
        goal: '',
        email: '',
      },
      'support@vantrelbtc.app',
    );
    const p = parse(url);
    expect(p.keys).toEqual(['subject', 'body']);
    expect(p.subject).toBe('Report a bug: a&cc=evil@example.com');
    expect(p.body).toBe('Type: Report a bug\r\n\r\nx?bcc=evil@example.com#frag');
    expect(mailtoAddress(' help@vantrelbtc.app ')).toBe('mailto:help@vantrelbtc.app');
  });
});
