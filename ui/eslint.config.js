// Lint rules that keep the interface's layers pointing one way and its errors
// real. Formatting is Prettier's and types are tsc's, so neither is checked here.
import babelParser from '@babel/eslint-parser';
import reactHooks from 'eslint-plugin-react-hooks';

// The layers from the bottom up: each imports only the ones before it, and
// those below ui/hooks are plain TypeScript (no React, nothing drawn).
const LAYERS = ['platform', 'data', 'market', 'wallet', 'hooks', 'features', 'shell'];
const FIRST_REACT_LAYER = LAYERS.indexOf('hooks');

// Feature folders that another feature folder builds on: the key may not import
// the folders it names, which import it (the shared piece lives in the key).
// Tests and fixtures count: a fixture shared by several folders lives in the
// lowest of them.
const FEATURES_BELOW = {
  icons: ['transactions', 'bulk-edit', 'spending', 'bitcoin'],
  transactions: ['bank', 'bitcoin', 'bulk-edit', 'export', 'goals', 'import', 'networth', 'spending'],
  'bulk-edit': ['import', 'spending'],
  spending: ['bank', 'export', 'goals', 'networth'],
  networth: ['export', 'import'],
  bitcoin: ['share'],
};

function layerPatterns(name, index) {
  const above = LAYERS.slice(index + 1);
  return [
    {
      regex: `(^|/)(${above.join('|')})(/|$)`,
      message: `ui/${name} sits below ${above.map((l) => `ui/${l}`).join(', ')}: imports point down the layers.`,
    },
  ];
}

function layerRules(name, index) {
  const plain = index < FIRST_REACT_LAYER;
  const patterns = layerPatterns(name, index);
  if (plain) {
    patterns.push({
      regex: '^react(-dom)?(/|$)',
      message: `ui/${name} is plain TypeScript: hooks and components live in ui/hooks and above.`,
    });
  }
  return {
    files: [`${name}/**/*.{ts,tsx}`],
    rules: {
      'no-restricted-imports': ['error', { patterns }],
      ...(plain && {
        'no-restricted-syntax': [
          'error',
          { selector: 'JSXElement', message: `ui/${name} draws nothing: components live in ui/features and above.` },
        ],
      }),
    },
  };
}

// The layer's rule with the feature folders above this one added (a later
// rule of the same name replaces an earlier one, so both are in one).
function featureRules([folder, users]) {
  const patterns = [
    ...layerPatterns('features', LAYERS.indexOf('features')),
    {
      regex: `^(\\.\\./)+(features/)?(${users.join('|')})(/|$)`,
      message: `ui/features/${folder} sits below ${users.map((f) => `ui/features/${f}`).join(', ')}: they import it, not the other way.`,
    },
  ];
  return {
    files: [`features/${folder}/**/*.{ts,tsx}`],
    rules: { 'no-restricted-imports': ['error', { patterns }] },
  };
}

export default [
  { ignores: ['dist/', 'node_modules/'] },
  {
    files: ['**/*.{ts,tsx,js,mjs}'],
    languageOptions: {
      // Babel's parser reads TypeScript and JSX without the compiler's own API
      parser: babelParser,
      parserOptions: {
        requireConfigFile: false,
        babelOptions: { babelrc: false, configFile: false, parserOpts: { plugins: ['typescript', 'jsx'] } },
      },
    },
    plugins: { 'react-hooks': reactHooks },
    linterOptions: { reportUnusedDisableDirectives: 'error' },
    rules: {
      'no-throw-literal': 'error',
      'react-hooks/rules-of-hooks': 'error',
      'react-hooks/exhaustive-deps': 'warn',
    },
  },
  ...LAYERS.slice(0, -1).map(layerRules),
  ...Object.entries(FEATURES_BELOW).map(featureRules),
  {
    // The bridge's contract: a command rejects with the host's message as text.
    files: ['platform/native.ts', 'platform/deepLink.ts', 'platform/document.ts'],
    rules: { 'no-throw-literal': 'off' },
  },
  {
    // Browser tests drive pages; their `use…` helpers are not React hooks.
    files: ['e2e/**'],
    rules: { 'react-hooks/rules-of-hooks': 'off' },
  },
];
