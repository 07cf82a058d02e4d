import { describe, expect, it } from 'vitest';
import { hexToBytes, bytesToHex } from '@noble/hashes/utils.js';
import { bech32 } from '@scure/base';
import { base58check, hash160 } from './codec';
import { parseDescriptor, type Descriptor } from './descriptor';
import { descriptorAddresses, p2wshAddress, sortedMultiScript } from './descriptorAddresses';
import {
  ABANDON_FINGERPRINT as FP,
  BIP44_XPUB,
  BIP49_ACCOUNT_XPUB,
  BIP84_ACCOUNT_XPUB,
  BIP86_XPUB,
  DESC_XPUB_A as A,
  DESC_XPUB_B as B,
  DESC_XPUB_C as C,
  DESC_XPUB_13H,
} from './vectors.fixture';

function parsed(text: string): Descriptor {
  const result = parseDescriptor(text);
  if (!result.ok) throw new Error(result.message);
  return result.descriptor;
}

const addresses = (text: string, chain: 0 | 1, count = 3) =>
  descriptorAddresses(parsed(text), chain, 0, count).map((a) => a.address);
const p2wpkhOf = (script: string) => bech32.encode('bc', [0, ...bech32.toWords(hexToBytes(script.slice(4)))]);

describe('sortedmulti scripts', () => {
  // BIP67 test vectors: the keys as listed, the script and its P2SH address.
  const bip67: Array<[string, string[], string, string]> = [
    [
      'vector 1 (two keys out of order)',
      [
        '02ff12471208c14bd580709cb2358d98975247d8765f92bc25eab3b2763ed605f8',
        '02fe6f0a5a297eb38c391581c4413e084773ea23954d93f7753db7dc0adc188b2f',
      ],
      '522102fe6f0a5a297eb38c391581c4413e084773ea23954d93f7753db7dc0adc188b2f2102ff12471208c14bd580709cb2358d98975247d8765f92bc25eab3b2763ed605f852ae',
      '39bgKC7RFbpoCRbtD5KEdkYKtNyhpsNa3Z',
    ],
    [
      'vector 2 (already sorted)',
      [
        '02632b12f4ac5b1d1b72b2a3b508c19172de44f6f46bcee50ba33f3f9291e47ed0',
        '027735a29bae7780a9755fae7a1c4374c656ac6a69ea9f3697fda61bb99a4f3e77',
        '02e2cc6bd5f45edd43bebe7cb9b675f0ce9ed3efe613b177588290ad188d11b404',
      ],
      '522102632b12f4ac5b1d1b72b2a3b508c19172de44f6f46bcee50ba33f3f9291e47ed021027735a29bae7780a9755fae7a1c4374c656ac6a69ea9f3697fda61bb99a4f3e772102e2cc6bd5f45edd43bebe7cb9b675f0ce9ed3efe613b177588290ad188d11b40453ae',
      '3CKHTjBKxCARLzwABMu9yD85kvtm7WnMfH',
    ],
    [
      'vector 3 (the parity byte sorts first)',
      [
        '030000000000000000000000000000000000004141414141414141414141414141',
        '020000000000000000000000000000000000004141414141414141414141414141',
        '020000000000000000000000000000000000004141414141414141414141414140',
        '030000000000000000000000000000000000004141414141414141414141414140',
      ],
      '522102000000000000000000000000000000000000414141414141414141414141414021020000000000000000000000000000000000004141414141414141414141414141210300000000000000000000000000000000000041414141414141414141414141402103000000000000000000000000000000000000414141414141414141414141414154ae',
      '32V85igBri9zcfBRVupVvwK18NFtS37FuD',
    ],
    [
      'vector 4',
      [
        '022df8750480ad5b26950b25c7ba79d3e37d75f640f8e5d9bcd5b150a0f85014da',
        '03e3818b65bcc73a7d64064106a859cc1a5a728c4345ff0b641209fba0d90de6e9',
        '021f2f6e1e50cb6a953935c3601284925decd3fd21bc445712576873fb8c6ebc18',
      ],
      '5221021f2f6e1e50cb6a953935c3601284925decd3fd21bc445712576873fb8c6ebc1821022df8750480ad5b26950b25c7ba79d3e37d75f640f8e5d9bcd5b150a0f85014da2103e3818b65bcc73a7d64064106a859cc1a5a728c4345ff0b641209fba0d90de6e953ae',
      '3Q4sF6tv9wsdqu2NtARzNCpQgwifm2rAba',
    ],
  ];
  it.each(bip67)('BIP67 %s', (_, keys, script, p2sh) => {
    const built = sortedMultiScript(2, keys.map(hexToBytes));
    expect(bytesToHex(built)).toBe(script);
    expect(base58check.encode(new Uint8Array([0x05, ...hash160(built)]))).toBe(p2sh);
  });

  it('pushes a threshold and key count above 16 as numbers (there is no OP_17)', () => {
    const keys = Array.from({ length: 17 }, (_, i) => hexToBytes('02' + i.toString(16).padStart(2, '0').repeat(32)));
    const script = sortedMultiScript(17, keys);
    expect([...script.subarray(0, 3)]).toEqual([0x01, 17, 33]);
    expect([...script.subarray(-3)]).toEqual([0x01, 17, 0xae]);
  });

  it('makes P2WSH addresses (BIP173 example)', () => {
    const script = hexToBytes('210279be667ef9dcbbac55a06295ce870b07029bfcdb2dce28d959f2815b16f81798ac');
    expect(p2wshAddress(script)).toBe('bc1qrp33g0q5c5txsp9arysrx4k6zdkfs4nce4xj0gdcccefvpysxf3qccfmv3');
  });
});

describe('descriptorAddresses', () => {
  it('derives a sortedmulti in lockstep across keys on different paths (BIP383)', () => {
    const scripts = [
      '5221025d5fc65ebb8d44a5274b53bac21ff8307fec2334a32df05553459f8b1f7fe1b62102fbd47cc8034098f0e6a94c6aeee8528abf0a2153a5d8e46d325b7284c046784652ae',
      '52210264fd4d1f5dea8ded94c61e9641309349b62f27fbffe807291f664e286bfbe6472103f4ece6dfccfa37b211eb3d0af4d0c61dba9ef698622dc17eecdf764beeb005a652ae',
      '5221022ccabda84c30bad578b13c89eb3b9544ce149787e5b538175b1d1ba259cbb83321024d902e1a2fc7a8755ab5b694c575fce742c48d9ff192e63df5193e4c7afe1f9c52ae',
    ];
    const desc = `wsh(sortedmulti(2,${A}/*,${B}/0/0/*))`;
    expect(addresses(desc, 0)).toEqual(scripts.map((s) => p2wshAddress(hexToBytes(s))));
    // the written order of the keys does not change the addresses
    expect(addresses(`wsh(sortedmulti(2,${B}/0/0/*,${A}/*))`, 0)).toEqual(addresses(desc, 0));
  });

  const published: Array<[string, string, 0 | 1, string[]]> = [
    [
      'BIP382 wpkh with origin and fixed path',
      `wpkh([ffffffff/13']${DESC_XPUB_13H}/1/2/*)`,
      0,
      [
        '0014326b2249e3a25d5dc60935f044ee835d090ba859',
        '0014af0bd98abc2f2cae66e36896a39ffe2d32984fb7',
        '00141fa798efd1cbf95cebf912c031b8a4a6e9fb9f27',
      ].map(p2wpkhOf),
    ],
    [
      'BIP84 receive',
      `wpkh([${FP}/84h/0h/0h]${BIP84_ACCOUNT_XPUB}/<0;1>/*)`,
      0,
      ['bc1qcr8te4kr609gcawutmrza0j4xv80jy8z306fyu', 'bc1qnjg0jd8228aq7egyzacy8cys3knf9xvrerkf9g'],
    ],
    [
      'BIP84 change',
      `wpkh([${FP}/84h/0h/0h]${BIP84_ACCOUNT_XPUB}/<0;1>/*)`,
      1,
      ['bc1q8c6fshw2dlwun7ekn9qwf37cu2rn755upcp6el'],
    ],
    [
      'BIP86 receive',
      `tr([${FP}/86h/0h/0h]${BIP86_XPUB}/<0;1>/*)`,
      0,
      [
        'bc1p5cyxnuxmeuwuvkwfem96lqzszd02n6xdcjrs20cac6yqjjwudpxqkedrcr',
        'bc1p4qhjn9zdvkux4e44uhx8tc55attvtyu358kutcqkudyccelu0was9fqzwh',
      ],
    ],
    [
      'BIP86 change',
      `tr([${FP}/86h/0h/0h]${BIP86_XPUB}/<0;1>/*)`,
      1,
      ['bc1p3qkhfews2uk44qtvauqyr2ttdsw7svhkl9nkm9s9c3x4ax5h60wqwruhk7'],
    ],
    [
      'BIP49 receive, sh(wpkh)',
      `sh(wpkh([${FP}/49h/0h/0h]${BIP49_ACCOUNT_XPUB}/0/*))`,
      0,
      ['37VucYSaXLCAsxYyAPfbSi9eh4iEcbShgf'],
    ],
    ['BIP44 receive, pkh', `pkh([${FP}/44h/0h/0h]${BIP44_XPUB}/0/*)`, 0, ['1LqBGSKuX5yYUonjxT5qGfpUsXKYYWeabA']],
  ];
  it.each(published)('%s matches the published vector', (_, desc, chain, expected) => {
    expect(addresses(desc, chain, expected.length)).toEqual(expected);
  });

  it('takes the second multipath value for change, and the pair form gives the same chains', () => {
    const multi = `wsh(sortedmulti(2,${A}/<0;1>/*,${B}/<0;1>/*,${C}/<0;1>/*))`;
    const single = (c: number) => `wsh(sortedmulti(2,${A}/${c}/*,${B}/${c}/*,${C}/${c}/*))`;
    expect(addresses(multi, 1)).toEqual(addresses(single(1), 0));
    expect(addresses(multi, 0)).toEqual(addresses(single(0), 0));
    expect(addresses(`${single(1)}\n${single(0)}`, 1)).toEqual(addresses(single(1), 0));
    expect(addresses(multi, 0)).not.toEqual(addresses(multi, 1));
    // BIP389: <1;3>/2 expands to /1/2 and /3/2
    expect(addresses(`wpkh(${DESC_XPUB_13H}/<1;3>/2/*)`, 1)).toEqual(addresses(`wpkh(${DESC_XPUB_13H}/3/2/*)`, 0));
  });

  it('gives records from any index, and none for a change chain the descriptor lacks', () => {
    const desc = parsed(`wpkh(${BIP84_ACCOUNT_XPUB}/0/*)`);
    expect(descriptorAddresses(desc, 0, 1, 1)).toEqual([
      { type: 'p2wpkh', chain: 0, index: 1, address: 'bc1qnjg0jd8228aq7egyzacy8cys3knf9xvrerkf9g' },
    ]);
    expect(descriptorAddresses(desc, 1, 0, 5)).toEqual([]);
  });
});
