import { describe, expect, it } from 'vitest';
import { base58check } from './codec';
import { validateXpub, type XpubReason } from './validate';
import { BIP84_ZPUB, BIP86_XPUB, withVersion } from './vectors.fixture';

const twelve = 'abandon abandon abandon abandon abandon abandon abandon abandon abandon abandon abandon about';
const B58 = '123456789ABCDEFGHJKLMNPQRSTUVWXYZabcdefghijkmnopqrstuvwxyz';

// A sound checksum over 77 bytes; the version is picked so the text still reads "Ypub…" at a
// plausible length, leaving only the payload's size to give it away.
function shortPayloadKey(): string {
  const payload = base58check.decode(BIP84_ZPUB).slice(0, 77);
  new DataView(payload.buffer).setUint32(0, 0x0b689ff9);
  return base58check.encode(payload);
}

function changedChar(key: string, at: number): string {
  const c = key[at];
  return key.slice(0, at) + (c === 'A' ? 'B' : 'A') + key.slice(at + 1);
}

describe('validateXpub', () => {
  const rejected: Array<[string, string, XpubReason]> = [
    ['empty', '', 'empty'],
    ['blanks and line breaks only', '  \n\t ', 'empty'],
    ['twelve words with single blanks', twelve, 'looks_like_mnemonic'],
    [
      'twelve words over lines and tabs',
      twelve.replace(/ /g, (_, i: number) => (i % 2 ? '\n' : '\t')),
      'looks_like_mnemonic',
    ],
    ['twenty-four words, any words', Array(24).fill('zpub').join(' '), 'looks_like_mnemonic'],
    ['uncompressed WIF (5, 51 chars)', '5HueCGU8rMjxEXxiPuD5BDku4MkFqeZyd4dZ1jvhTVqvbTLvyTJ', 'looks_like_private_key'],
    ['compressed WIF (K, 52 chars)', 'KwdMAjGmerYanjeui5SHS7JkmpZvVipYvB2LJGU1ZxJwYvP98617', 'looks_like_private_key'],
    ['compressed WIF (L, 52 chars)', 'L' + B58.slice(0, 51), 'looks_like_private_key'],
    ['eleven words are not a phrase', twelve.split(' ').slice(1).join(' '), 'bad_prefix'],
    ['a WIF shape one character too long', 'K' + B58.slice(0, 52), 'bad_prefix'],
    ['tpub (testnet)', 'tpub' + BIP86_XPUB.slice(4), 'bad_prefix'],
    ['vpub (testnet)', 'vpub' + BIP84_ZPUB.slice(4), 'bad_prefix'],
    [
      'xprv (private)',
      'xprv9xpXFhFpqdQK3TmytPBqXtGSwS3DLjojFhTGht8gwAAii8py5X6pxeBnQ6ehJiyJ6nDjWGJfZ95WxByFXVkDxHXrqu53WCRGypk2ttuqncb',
      'bad_prefix',
    ],
    ['a line break inside the key', BIP84_ZPUB.slice(0, 50) + '\n' + BIP84_ZPUB.slice(50), 'bad_prefix'],
    ['a character outside Base58', BIP84_ZPUB.slice(0, 20) + '0' + BIP84_ZPUB.slice(21), 'bad_prefix'],
    ['the prefix alone', 'xpub', 'bad_prefix'],
    ['xpub and 50 characters', 'xpub' + B58.slice(0, 50), 'bad_length'],
    ['longer than 120', BIP84_ZPUB + B58.slice(0, 10), 'bad_length'],
    ['one character changed', changedChar(BIP84_ZPUB, 60), 'invalid_key'],
    ['a valid checksum over 77 bytes', shortPayloadKey(), 'invalid_key'],
  ];
  it.each(rejected)('%s', (_, input, reason) => {
    expect(validateXpub(input)).toEqual({ ok: false, reason });
  });

  it('accepts a key surrounded by blanks and line breaks, without them', () => {
    expect(validateXpub(`  \n${BIP84_ZPUB}\t\n `)).toEqual({ ok: true, xpub: BIP84_ZPUB });
  });

  it('accepts the multi-signature prefixes', () => {
    const Zpub = withVersion(BIP84_ZPUB, 0x02aa7ed3);
    const Ypub = withVersion(BIP84_ZPUB, 0x0295b43f);
    expect(Zpub.startsWith('Zpub') && Ypub.startsWith('Ypub')).toBe(true);
    expect(validateXpub(Zpub)).toEqual({ ok: true, xpub: Zpub });
    expect(validateXpub(Ypub)).toEqual({ ok: true, xpub: Ypub });
  });
});
