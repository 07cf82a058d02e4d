import { describe, expect, it } from 'vitest';
import { memberSinceText, readPassportTheme, unlockedText, writePassportTheme } from './rules';

describe('profile texts', () => {
  it.each([
    ['2026-12-14T10:00:00.000Z', 'Dec 2026'],
    [null, '—'],
    ['someday', '—'],
  ])('member since %s → %s', (at, text) => {
    expect(memberSinceText(at)).toBe(text);
  });

  it.each([
    ['2026-03-05T12:00:00.000Z', 'Unlocked Mar 5'],
    ['garbage', 'Unlocked'],
    ['', 'Unlocked'],
  ])('unlocked at %j → %s', (at, text) => {
    expect(unlockedText(at)).toBe(text);
  });

  it('keeps the passport theme, light unless dark was chosen', () => {
    localStorage.clear();
    expect(readPassportTheme(localStorage)).toBe('light');
    writePassportTheme(localStorage, 'dark');
    expect(localStorage.getItem('vantrel_passport_theme')).toBe('dark');
    expect(readPassportTheme(localStorage)).toBe('dark');
    localStorage.setItem('vantrel_passport_theme', 'purple');
    expect(readPassportTheme(localStorage)).toBe('light');
  });
});
