import { cleanup, render, screen } from '@testing-library/react';
import { useState } from 'react';
import { afterEach, describe, expect, it } from 'vitest';
import { initialAnswers, type Answers } from './answers';
import { BtcDenomStep } from './MoreSteps';

afterEach(cleanup);

function Step({ start }: { start: Partial<Answers> }) {
  const [answers, setAnswers] = useState<Answers>({ ...initialAnswers(), ...start });
  return <BtcDenomStep answers={answers} update={(p) => setAnswers((a) => ({ ...a, ...p }))} next={() => {}} />;
}

describe('how bitcoin is written', () => {
  it.each([
    ['sats', 'Sats', true],
    ['btc', 'BTC', true],
    ['usd', null, false],
  ] as const)('after "%s" first, the second question starts on %s', (denom, chosen, canGoOn) => {
    render(<Step start={{ denom }} />);
    const checked = screen.queryAllByRole('radio', { checked: true });
    expect(checked).toHaveLength(chosen ? 1 : 0);
    if (chosen) expect(checked[0]!.textContent).toMatch(new RegExp(`^${chosen}`));
    expect(screen.getByRole('button', { name: /^Continue/ }).hasAttribute('disabled')).toBe(!canGoOn);
  });

  it('keeps an answer already given', () => {
    render(<Step start={{ denom: 'sats', btcDenom: 'btc' }} />);
    expect(screen.getByRole('radio', { checked: true }).textContent).toMatch(/^BTC/);
  });
});
