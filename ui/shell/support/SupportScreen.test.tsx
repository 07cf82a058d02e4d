import { cleanup, configure, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';

// whole screens in jsdom: slow on a busy machine
vi.setConfig({ testTimeout: 20_000 });
configure({ asyncUtilTimeout: 5000 });

const notifySupportTicket = vi.fn();
vi.mock('./deliver', () => ({
  notifySupportTicket: (t: unknown) => notifySupportTicket(t),
  openSupportMail: () => Promise.resolve(),
}));

const { SupportScreen } = await import('./SupportScreen');

afterEach(() => {
  cleanup();
  notifySupportTicket.mockReset();
});

const send = () => screen.getByRole('button', { name: 'Send to support →' });

function fillForm() {
  fireEvent.click(screen.getByRole('button', { name: /Request a feature/ }));
  fireEvent.change(screen.getByLabelText('Subject'), { target: { value: 'Dark mode' } });
  expect(send()).toBeDisabled();
  fireEvent.change(screen.getByLabelText('Tell us more'), { target: { value: 'Please add it.' } });
  expect(send()).toBeEnabled();
}

describe('support form', () => {
  it('keeps everything typed and says so when the mail program cannot be opened', async () => {
    notifySupportTicket.mockRejectedValueOnce('No application is registered as handling this file');
    render(<SupportScreen />);
    expect(screen.getByLabelText('Tell us more')).toHaveAttribute(
      'placeholder',
      'What happened, and what did you expect? Steps to reproduce help a lot.',
    );
    fillForm();
    expect(screen.getByLabelText('Tell us more')).toHaveAttribute(
      'placeholder',
      'Describe the feature and the problem it would solve for you.',
    );
    fireEvent.click(send());
    expect(await screen.findByRole('alert')).toHaveTextContent(/nothing was sent .*No application is registered/);
    expect(notifySupportTicket).toHaveBeenCalledWith({
      type: 'feature',
      subject: 'Dark mode',
      message: 'Please add it.',
      goal: '',
      email: '',
    });
    expect(screen.getByLabelText('Subject')).toHaveValue('Dark mode');
    expect(screen.getByLabelText('Tell us more')).toHaveValue('Please add it.');
    expect(screen.getByRole('button', { name: /Request a feature/ })).toHaveAttribute('aria-pressed', 'true');
  });

  it('says the message waits in the mail program; "Send another" starts afresh on "bug"', async () => {
    notifySupportTicket.mockResolvedValueOnce(undefined);
    render(<SupportScreen />);
    fillForm();
    fireEvent.click(send());
    expect(await screen.findByText('Your message is ready in your mail app')).toBeInTheDocument();
    expect(screen.queryByText('Message sent')).toBeNull();
    fireEvent.click(screen.getByRole('button', { name: 'Back to your message' }));
    expect(screen.getByLabelText('Subject')).toHaveValue('Dark mode');
    fireEvent.click(send());
    fireEvent.click(await screen.findByRole('button', { name: 'Send another' }));
    expect(screen.getByLabelText('Subject')).toHaveValue('');
    expect(screen.getByLabelText('Tell us more')).toHaveValue('');
    expect(screen.getByRole('button', { name: /Report a bug/ })).toHaveAttribute('aria-pressed', 'true');
  });
});
