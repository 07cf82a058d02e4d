import { act, cleanup, render, screen, within } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { setFetchTransport } from '../../market/fetch';
import type { PlaidItemRow } from '../context';
import { makeShell, WithShell } from '../transactions/shell.fixture';
import { BankSyncDialog } from './BankSyncDialog';
import { bankLink } from './session';
import { FOOTER, LIMIT, SUB_LINKED, SUB_NONE, SYNC_FAILED, WAITING } from './texts';

const item = (n: number, over: Partial<PlaidItemRow> = {}): PlaidItemRow => ({
  id: `r${n}`,
  itemId: `i${n}`,
  institutionId: null,
  institutionName: `Bank ${n}`,
  status: 'active',
  lastSyncedAt: null,
  ...over,
});

function show(items: PlaidItemRow[]) {
  const shell = makeShell([], {
    plaid: { loading: false, txnMode: items.length ? 'auto' : 'manual', items },
  });
  render(
    <WithShell shell={shell}>
      <BankSyncDialog open onClose={() => {}} />
    </WithShell>,
  );
  return screen.getByRole('dialog', { name: 'Bank sync' });
}

/** Answers the service by path; everything else fails the test. */
type Answer = { status: number; body: unknown };
function service(answers: Record<string, () => Answer | Promise<Answer>>) {
  const paths: string[] = [];
  setFetchTransport(async (url) => {
    const path = new URL(url).pathname.replace('/api/plaid/desktop/', '');
    paths.push(path);
    const a = (await answers[path]?.()) ?? { status: 404, body: {} };
    const text = JSON.stringify(a.body);
    return {
      status: a.status,
      ok: a.status >= 200 && a.status < 300,
      json: async () => a.body,
      text: async () => text,
    };
  });
  return paths;
}

afterEach(() => {
  cleanup();
  setFetchTransport(null);
  vi.restoreAllMocks();
});

describe('the bank-sync window', () => {
  it('without banks invites to connect', () => {
    const none = show([]);
    expect(within(none).getByText(SUB_NONE)).toBeInTheDocument();
    expect(within(none).getByRole('button', { name: 'Connect a bank/institution' })).toBeEnabled();
    expect(within(none).getByText(FOOTER)).toBeInTheDocument();
    expect(within(none).queryByRole('list')).toBeNull();
  });

  it('lists five banks with their status lines and shows the limit line', () => {
    const dlg = show([
      item(1, { status: 'login_required', lastSyncedAt: '2026-03-04T12:00:00.000Z' }),
      item(2, { lastSyncedAt: '2026-03-04T12:00:00.000Z' }),
      item(3),
      item(4, { institutionName: null }),
      item(5),
    ]);
    expect(within(dlg).getByText(SUB_LINKED)).toBeInTheDocument();
    const rows = within(dlg)
      .getAllByRole('listitem')
      .map((li) => li.textContent);
    expect(rows).toEqual([
      'Bank 1Needs re-loginDisconnect',
      'Bank 2Synced · Mar 4Disconnect',
      'Bank 3ConnectedDisconnect',
      'Connected institutionConnectedDisconnect',
      'Bank 5ConnectedDisconnect',
    ]);
    expect(within(dlg).getByText(LIMIT)).toBeInTheDocument();
    expect(within(dlg).queryByRole('button', { name: /^Connect/ })).toBeNull();
  });

  it('asks before disconnecting; "Keep" keeps, a refused "Confirm" shows the service\'s message', async () => {
    const user = userEvent.setup();
    const paths = service({ unlink: () => ({ status: 404, body: { error: 'Item not found' } }) });
    const dlg = show([item(1), item(2)]);
    expect(within(dlg).getByRole('button', { name: 'Connect another bank/institution' })).toBeInTheDocument();
    await user.click(within(dlg).getByRole('button', { name: 'Disconnect Bank 1' }));
    await user.click(within(dlg).getByRole('button', { name: 'Keep' }));
    expect(paths).toEqual([]);
    await user.click(within(dlg).getByRole('button', { name: 'Disconnect Bank 1' }));
    await user.click(within(dlg).getByRole('button', { name: 'Confirm disconnecting Bank 1' }));
    expect(await within(dlg).findByRole('alert')).toHaveTextContent('Item not found');
    expect(paths).toEqual(['unlink']);
    expect(within(dlg).getByRole('button', { name: 'Disconnect Bank 1' })).toBeEnabled();
  });

  it('connecting: a missing linking page is an error; otherwise it waits for the browser until the exchange fails', async () => {
    const user = userEvent.setup();
    let hosted = false;
    let polled!: () => void;
    const polling = new Promise<void>((r) => {
      polled = r;
    });
    let answer!: (a: Answer) => void;
    service({
      'link-token': () => ({
        status: 200,
        body: hosted ? { link_token: 't', hosted_link_url: 'http://127.0.0.1:9/link' } : { link_token: 't' },
      }),
      exchange: () =>
        new Promise<Answer>((r) => {
          answer = r;
          polled();
        }),
    });
    const opened = vi.spyOn(window, 'open').mockImplementation(() => ({ opener: window }) as unknown as Window);
    const dlg = show([]);
    const connect = within(dlg).getByRole('button', { name: 'Connect a bank/institution' });
    await user.click(connect);
    expect(await within(dlg).findByRole('alert')).toHaveTextContent('Bank linking is unavailable right now.');
    expect(connect).toBeEnabled();

    hosted = true;
    await user.click(connect);
    expect(opened).toHaveBeenCalledWith('http://127.0.0.1:9/link', '_blank');
    await act(() => polling);
    // while the service is asked whether the link is finished
    expect(within(dlg).getByRole('status')).toHaveTextContent(WAITING);
    expect(connect).toBeDisabled();
    await act(async () => answer({ status: 400, body: { error: 'Link expired' } }));
    expect(await within(dlg).findByRole('alert')).toHaveTextContent('Link expired');
    expect(within(dlg).queryByText(WAITING)).toBeNull();
    expect(connect).toHaveTextContent('Connect a bank/institution');
  });

  it('names a failed sync with a manual sync that keeps it shown while it fails and clears it once one succeeds', async () => {
    const user = userEvent.setup();
    const answers: Answer[] = [
      { status: 503, body: { error: 'Bank service unavailable' } },
      { status: 500, body: {} },
      { status: 200, body: {} },
    ];
    const paths = service({ sync: () => answers.shift()! });
    // the daily sync failed before the window was opened
    expect((await bankLink.sync()).ok).toBe(false);
    const dlg = show([item(1, { lastSyncedAt: '2026-03-04T12:00:00.000Z' })]);
    const line = within(dlg).getByRole('alert');
    expect(line).toHaveTextContent(`${SYNC_FAILED} Bank service unavailable`);
    // the last good sync stays named on the bank's row
    expect(within(dlg).getByText('Synced · Mar 4')).toBeInTheDocument();

    await user.click(within(line).getByRole('button', { name: 'Sync now' }));
    expect(await within(dlg).findByText('Something went wrong.')).toBeInTheDocument();
    expect(within(dlg).getByRole('alert')).toHaveTextContent(SYNC_FAILED);
    await user.click(within(dlg).getByRole('button', { name: 'Sync now' }));
    await act(async () => {});
    expect(within(dlg).queryByRole('alert')).toBeNull();
    expect(paths).toEqual(['sync', 'sync', 'sync']);
  });
});
