import { afterEach, describe, expect, it } from 'vitest';
import { setNow } from '../data/clock';
import { backupFileName, passphraseProblem } from './backup';

afterEach(() => setNow(null));

describe('backup rules', () => {
  it('proposes vantrel-backup- with the local date as YYYYMMDD', () => {
    setNow(new Date(2026, 2, 5, 23, 30));
    expect(backupFileName()).toBe('vantrel-backup-20260305.vantrel');
  });

  it.each([
    ['1234567', undefined, 'Passphrase must be at least 8 characters.'],
    ['12345678', undefined, null],
    ['', undefined, 'Passphrase must be at least 8 characters.'],
    ['12345678', '12345679', "Passphrases don't match."],
    ['1234567', '1234567', 'Passphrase must be at least 8 characters.'],
    ['correct horse', 'correct horse', null],
  ])('passphrase %j / confirm %j → %j', (p, c, want) => {
    expect(passphraseProblem(p, c)).toBe(want);
  });
});
