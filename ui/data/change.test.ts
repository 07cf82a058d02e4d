import { describe, expect, it } from 'vitest';
import { failureText } from './change';

describe('failure text', () => {
  it('shows a failure as it comes, or the generic text when it has none', () => {
    expect(failureText(new Error('Wrong passphrase or corrupted backup'))).toBe('Wrong passphrase or corrupted backup');
    expect(failureText('No such file')).toBe('No such file');
    expect(failureText(new Error(''))).toBe('Something went wrong.');
    expect(failureText(undefined)).toBe('Something went wrong.');
    expect(failureText(null)).toBe('Something went wrong.');
    expect(failureText('  ')).toBe('Something went wrong.');
  });
});
