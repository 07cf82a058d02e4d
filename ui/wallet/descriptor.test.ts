import { describe, expect, it } from 'vitest';
import { parseDescriptor, type DescriptorKey, type DescriptorReason } from './descriptor';
import { descriptorChecksum } from './descriptorChecksum';
import {
  ABANDON_FINGERPRINT as FP,
  BIP44_XPUB,
  BIP84_ACCOUNT_XPUB,
  BIP86_XPUB,
  DESC_XPUB_A as A,
  DESC_XPUB_B as B,
  DESC_XPUB_C as C,
  DESC_XPUB_13H,
  withVersion,
} from './vectors.fixture';

const withSum = (d: string) => `${d}#${descriptorChecksum(d)}`;
const HEX_KEY = '03a34b99f22c790c4e36b2b3c2c35a36db06226e41c692fc82b8b56ac1c540c5bd';
const XPRV =
  'xprvA1RpRA33e1JQ7ifknakTFpgNXPmW2YvmhqLQYMmrj4xJXXWYpDPS3xz7iAxn8L39njGVyuoseXzU6rcxFLJ8HFsTjSyQbLYnMpCqE2VbFWc';
const WIF = 'L4rK1yDtCWekvXuE6oXD9jCYfFNV2cWRpVuPLBcCU2z8TrisoyY1';
const twelve = 'abandon abandon abandon abandon abandon abandon abandon abandon abandon abandon abandon about';

const key = (xpub: string, receive: number[], change: number[] | null, origin: DescriptorKey['origin'] = null) => ({
  origin,
  xpub,
  receive,
  change,
});

describe('descriptorChecksum', () => {
  it('reproduces the published checksum and refuses characters outside the set', () => {
    expect(descriptorChecksum('raw(deadbeef)')).toBe('89f8spxm');
    expect(descriptorChecksum('raw(Ü)')).toBeNull();
  });
});

describe('parseDescriptor accepts', () => {
  const multipath = `wpkh([${FP}/84h/0h/0h]${BIP84_ACCOUNT_XPUB}/<0;1>/*)`;
  const receive84 = `wpkh([${FP}/84h/0h/0h]${BIP84_ACCOUNT_XPUB}/0/*)`;
  const change84 = `wpkh([${FP}/84h/0h/0h]${BIP84_ACCOUNT_XPUB}/1/*)`;
  const origin84 = { fingerprint: FP, path: '84h/0h/0h' };
  const accepted = [
    [
      'wpkh with origin and a fixed path (BIP382)',
      `wpkh([ffffffff/13']${DESC_XPUB_13H}/1/2/*)`,
      {
        type: 'p2wpkh',
        threshold: null,
        checksum: 'absent',
        hasChange: false,
        keys: [key(DESC_XPUB_13H, [1, 2], null, { fingerprint: 'ffffffff', path: '13h' })],
      },
    ],
    [
      'a multipath step in the middle (BIP389)',
      `wpkh([ffffffff/13h]${DESC_XPUB_13H}/<1;3>/2/*)`,
      {
        type: 'p2wpkh',
        hasChange: true,
        keys: [key(DESC_XPUB_13H, [1, 2], [3, 2], { fingerprint: 'ffffffff', path: '13h' })],
      },
    ],
    [
      'sortedmulti under wsh, keys without origins (BIP383)',
      `wsh(sortedmulti(2,${A}/*,${B}/0/0/*))`,
      { type: 'p2wsh', threshold: 2, hasChange: false, keys: [key(A, [], null), key(B, [0, 0], null)] },
    ],
    [
      'a 2-of-3 with <0;1>, one key on a fixed path for both chains',
      withSum(`wsh(sortedmulti(2,[${FP}/48h/0h/0h/2h]${A}/<0;1>/*,${B}/<0;1>/*,${C}/7/*))`),
      {
        type: 'p2wsh',
        threshold: 2,
        checksum: 'verified',
        hasChange: true,
        keys: [key(A, [0], [1], { fingerprint: FP, path: '48h/0h/0h/2h' }), key(B, [0], [1]), key(C, [7], [7])],
      },
    ],
    [
      'sh(wpkh) with a checksum',
      withSum(`sh(wpkh([${FP}/49h/0h/0h]${A}/<0;1>/*))`),
      { type: 'p2shP2wpkh', checksum: 'verified' },
    ],
    ['pkh', `pkh([${FP}/44'/0'/0']${BIP44_XPUB}/0/*)`, { type: 'p2pkh', hasChange: false }],
    ['tr key path', withSum(`tr([${FP}/86h/0h/0h]${BIP86_XPUB}/<0;1>/*)`), { type: 'p2tr', hasChange: true }],
    ['multipath wpkh', multipath, { type: 'p2wpkh', keys: [key(BIP84_ACCOUNT_XPUB, [0], [1], origin84)] }],
    [
      'the /0/* and /1/* pair on two lines, each with its checksum',
      `${withSum(receive84)}\n${withSum(change84)}`,
      { type: 'p2wpkh', checksum: 'verified', hasChange: true, keys: [key(BIP84_ACCOUNT_XPUB, [0], [1], origin84)] },
    ],
    [
      'the pair change first, on one line, one without a checksum',
      `${withSum(change84)} ${receive84}`,
      { checksum: 'absent', hasChange: true, keys: [key(BIP84_ACCOUNT_XPUB, [0], [1], origin84)] },
    ],
    [
      'every hardened mark in the origin, upper-case fingerprint, blanks around',
      `  wpkh([DEADBEEF/0'/0h/0H]${A}/0/*)\n`,
      { keys: [key(A, [0], null, { fingerprint: 'deadbeef', path: '0h/0h/0h' })] },
    ],
  ] as const;
  it.each(accepted)('%s', (_, text, expected) => {
    const result = parseDescriptor(text);
    expect(result.ok, JSON.stringify(result)).toBe(true);
    if (result.ok) expect(result.descriptor).toMatchObject(expected);
  });
});

describe('parseDescriptor refuses', () => {
  const tpub = withVersion(A, 0x043587cf);
  const refused: Array<[string, string, DescriptorReason, RegExp]> = [
    ['nothing', ' \n ', 'empty', /Paste/],
    ['a recovery phrase', twelve, 'looks_like_mnemonic', /recovery phrase/],
    // BIP380-389 vectors with private keys: named before their other faults
    ['an xprv with derivation', `wpkh([deadbeef/0h/1h/2h]${XPRV}/3/4/5/*)`, 'looks_like_private_key', /private key/],
    ['an xprv with an index out of range', `pkh(${XPRV}/2147483648)`, 'looks_like_private_key', /private key/],
    ['a WIF key with derivation', `pkh(${WIF}/0)`, 'looks_like_private_key', /private key/],
    [
      'a WIF key in tr',
      'tr(5KYZdUEo39z3FPrtuX2QbbwGnNP5zTd7yyr2SC1j299sBCnWjss)',
      'looks_like_private_key',
      /private key/,
    ],
    ['a WIF key after an origin', `wpkh([deadbeef/0h]${WIF})`, 'looks_like_private_key', /private key/],
    ['a private key before a bad checksum', `wpkh(${XPRV}/0/*)#00000000`, 'looks_like_private_key', /private key/],
    // BIP380 checksum vectors
    ['an error in the payload', 'raw(deedbeef)#89f8spxm', 'bad_checksum', /does not match/],
    ['an error in the checksum', 'raw(deedbeef)##9f8spxm', 'bad_checksum', /8 characters; this one has 7/],
    ['a missing checksum after #', 'raw(deadbeef)#', 'bad_checksum', /has 0/],
    ['a checksum too long', 'raw(deadbeef)#89f8spxmx', 'bad_checksum', /has 9/],
    ['a checksum too short', 'raw(deadbeef)#89f8spx', 'bad_checksum', /has 7/],
    ['a character outside the set', 'raw(Ü)#00000000', 'bad_character', /“Ü”/],
    ['a valid checksum on an unsupported kind', 'raw(deadbeef)#89f8spxm', 'unsupported', /raw\(…\)/],
    [
      'a case slip under a checksum',
      withSum(`wpkh(${A}/0/*)`).replace('wpkh', 'wPkh'),
      'bad_checksum',
      /does not match/,
    ],
    // BIP380 key-expression vectors (xprv swapped for an xpub so the structural fault is what is refused)
    [
      'a wildcard in the origin',
      `wpkh([deadbeef/0h/0h/0h/*]${A}/0/*)`,
      'malformed',
      /“\*” is not a valid derivation step in the key origin/,
    ],
    ['a trailing slash in the origin', `wpkh([deadbeef/0h/0h/0h/]${A}/0/*)`, 'malformed', /“” is not a valid/],
    ['a short fingerprint', `wpkh([deadbef/0h]${A}/0/*)`, 'malformed', /8-character hex fingerprint, not “deadbef”/],
    ['a long fingerprint', `wpkh([deadbeeef/0h]${A}/0/*)`, 'malformed', /fingerprint/],
    ['a non-hex fingerprint', `wpkh([gaaaaaaa]${A}/0/*)`, 'malformed', /fingerprint/],
    ['a bad hardened mark', `wpkh([deadbeef/0f/0f]${A}/0/*)`, 'malformed', /“0f”/],
    ['a negative step', `wpkh([deadbeef/-0]${A}/0/*)`, 'malformed', /“-0”/],
    ['an index out of range', `wpkh(${A}/2147483648/*)`, 'malformed', /“2147483648”/],
    ['an index that is no number', `wpkh(${A}/1aa/*)`, 'malformed', /“1aa”/],
    ['two key origins', `wpkh([aaaaaaaa][aaaaaaaa]${A}/0/*)`, 'malformed', /misplaced key origin/],
    ['an origin without its start', `wpkh(aaaaaaaa]${A}/0/*)`, 'malformed', /brackets of this descriptor do not match/],
    ['an origin without a key', 'wpkh([deadbeef])', 'bad_key', /not an extended public key/],
    // BIP381, 382, 383, 386 vectors that concern the accepted forms
    ['a compressed hex key', `wpkh(${HEX_KEY})`, 'unsupported', /single public key/],
    [
      'an uncompressed hex key in tr',
      `tr(04${HEX_KEY.slice(2)}5b8dec5235a0fa8722476c7709c02559e3aa73aa03918ba2d492eea75abea235)`,
      'unsupported',
      /single public key/,
    ],
    ['wpkh nested in wsh', `wsh(wpkh(${HEX_KEY}))`, 'unsupported', /wsh\(wpkh\(…\)\)/],
    ['a script in wpkh', `wpkh(wsh(pkh(${HEX_KEY})))`, 'malformed', /wpkh\(…\) takes exactly one key/],
    ['a key in wsh', `wsh(${HEX_KEY})`, 'malformed', /wsh\(…\) takes one script/],
    ['a key in sh', `sh(${HEX_KEY})`, 'malformed', /sh\(…\) takes one script/],
    ['sh nested in sh', `sh(sh(pkh(${HEX_KEY})))`, 'unsupported', /sh\(sh\(…\)\)/],
    ['tr nested in wsh', `wsh(tr(${HEX_KEY.slice(2)}))`, 'unsupported', /wsh\(tr\(…\)\)/],
    ['tr nested in sh', `sh(tr(${HEX_KEY.slice(2)}))`, 'unsupported', /sh\(tr\(…\)\)/],
    ['tr with a script tree', `tr(${A}/0/*,pk(${B}/0/*))`, 'unsupported', /script tree/],
    ['a threshold that is no number', `wsh(sortedmulti(a,${A}/*,${B}/*))`, 'bad_threshold', /“a”/],
    ['a threshold of 0', `wsh(sortedmulti(0,${A}/*,${B}/*))`, 'bad_threshold', /0-of-2/],
    ['a threshold above the keys', `wsh(sortedmulti(3,${A}/*,${B}/*))`, 'bad_threshold', /3-of-2/],
    ['21 keys', `wsh(sortedmulti(2,${Array(21).fill(`${A}/*`).join(',')}))`, 'bad_threshold', /at most 20/],
    ['bare multisig', `sortedmulti(1,${A}/*)`, 'unsupported', /Bare multisig/],
    ['multi in wsh', `wsh(multi(2,${A}/*,${B}/*))`, 'unsupported', /written order/],
    ['legacy P2SH multisig', `sh(sortedmulti(2,${A}/*,${B}/*))`, 'unsupported', /Legacy P2SH/],
    ['nested SegWit multisig', `sh(wsh(sortedmulti(2,${A}/*,${B}/*)))`, 'unsupported', /sh\(wsh/],
    // BIP389 multipath vectors (xprv swapped for an xpub)
    ['two multipath steps', `pkh(${A}/<0;1>/<2;3>/*)`, 'malformed', /more than one multipath/],
    [
      'a multipath step in the origin',
      `pkh([deadbeef/<0;1>]${C}/0/*)`,
      'malformed',
      /“<0;1>” is not a valid derivation step in the key origin/,
    ],
    ['an empty multipath step', `wpkh(${C}/<>/*)`, 'malformed', /incomplete multipath/],
    ['a multipath step without its start', `wpkh(${C}/0>/*)`, 'malformed', /“0>”/],
    ['a multipath step without its end', `wpkh(${C}/<0/*)`, 'malformed', /incomplete multipath/],
    ['a multipath step missing an index', `wpkh(${C}/<0;>/*)`, 'malformed', /incomplete multipath/],
    [
      'three paths in a multipath step',
      `wsh(sortedmulti(2,${A}/<1;2;3>/0/*,${B}/0/*))`,
      'unsupported',
      /3 paths in <1;2;3>/,
    ],
    ['a repeated path in a multipath step', `wpkh(${C}/<1;1>/*)`, 'malformed', /repeats/],
    // what a watch-only wallet cannot follow
    ['a hardened step after the key', `wpkh(${A}/0h/*)`, 'hardened_after_key', /hardened step “0h”/],
    ['hardened children', `wpkh(${A}/0/*')`, 'hardened_after_key', /“\*'”/],
    ['a hardened multipath step', `wpkh(${A}/<0h;1h>/*)`, 'hardened_after_key', /<0h;1h>/],
    ['no wildcard', `pkh(${A}/0)`, 'not_ranged', /single address/],
    ['steps after the wildcard', `pkh(${A}/*/0)`, 'malformed', /wildcard must come last/],
    ['a testnet key', `wpkh(${tpub}/0/*)`, 'testnet_key', /testnet key \(tpub…\)/],
    ['“prv” inside a public key', `wpkh(xpub6Aprv${'1'.repeat(100)}/0/*)`, 'bad_key', /corrupted/],
    ['a damaged key', `wpkh(${A.slice(0, 60)}x${A.slice(61)}/0/*)`, 'bad_key', /corrupted/],
    [
      'a second key in a pair that differs',
      `wpkh(${A}/0/*) wpkh(${B}/1/*)`,
      'mismatched_pair',
      /more than the receive\/change/,
    ],
    ['a pair whose paths differ twice', `wpkh(${A}/0/0/*) wpkh(${A}/1/1/*)`, 'mismatched_pair', /more than/],
    ['a pair of kinds', `wpkh(${A}/0/*) pkh(${A}/1/*)`, 'mismatched_pair', /more than/],
    ['a pair with multipath', `wpkh(${A}/<0;1>/*) wpkh(${A}/1/*)`, 'mismatched_pair', /not both/],
    [
      'three descriptors',
      `wpkh(${A}/0/*) wpkh(${A}/1/*) wpkh(${A}/2/*)`,
      'malformed',
      /receive \(\/0\/\*\) and change/,
    ],
    ['unbalanced parentheses', `wpkh(${A}/0/*))(`, 'malformed', /Not a descriptor/],
    ['parentheses closed early', `wpkh(${A}/0/*)(x)`, 'malformed', /do not match/],
    ['an unknown function', `constructor(${A}/0/*)`, 'unsupported', /constructor\(…\) descriptors are not supported/],
    ['combo', `combo(${A}/0/*)`, 'unsupported', /combo\(…\)/],
    ['a bare xpub', A, 'malformed', /Not a descriptor/],
  ];
  it.each(refused)('%s', (_, text, reason, message) => {
    const result = parseDescriptor(text);
    expect(result).toMatchObject({ ok: false, reason });
    if (!result.ok) expect(result.message).toMatch(message);
  });

  it('never echoes a private key in its message', () => {
    const result = parseDescriptor(`wpkh([deadbeef/0h]${WIF})`);
    expect(!result.ok && result.message).not.toContain(WIF);
  });
});
