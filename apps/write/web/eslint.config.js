// The page's lint: typescript-eslint, the rules of hooks, and the layers.
//
// The layers run one way, as the README draws them: the shared layer, the
// kernel, the word processor's shared controls, the features, the frame. A
// module may import its own layer and the layers below it, except that a
// feature imports nothing of another feature: what two features share lives
// below them, and what one gives the frame goes through a registry. The
// boundary rule is built from the tables below, so that a new
// folder is placed by adding it to one list.
import path from 'node:path';
import js from '@eslint/js';
import tseslint from 'typescript-eslint';
import reactHooks from 'eslint-plugin-react-hooks';
import globals from 'globals';

/** Folders under src/, lowest layer first; a folder of one file is named by the file. */
const layers = {
  // The application layer every program of the suite shares: the bridge and the platform, the
  // session, localisation, the controls, and the services with their own views (the assistant's
  // engine, remote folders, problem reports).
  shared: [
    'app/bridge',
    'app/platform',
    'app/session',
    'app/i18n',
    'app/locales',
    'app/controls',
    'app/ai',
    'app/remote',
    'app/report',
    'write/locales',
  ],
  // The document, its conversion and editing, the editor's set-up, the page's display, and
  // the registries that the features fill.
  kernel: [
    'write/model',
    'write/commands',
    'write/convert',
    'write/diff',
    'write/sync',
    'write/schema',
    'write/styles',
    'write/fields',
    'write/editor',
    'write/features',
    'write/pages',
    'write/fileCommands',
    'write/saveDrops',
    'write/templates',
  ],
  // What several features embed and that names none of them: the formatting dialogs (Font,
  // Paragraph, Tabs, Borders and Shading) with the forms behind them.
  controls: ['write/formatDialogs'],
  // Each a folder of its own that plugs into the kernel's and the frame's registries.
  features: [
    'write/ai',
    'write/backstage',
    'write/comments',
    'write/find',
    'write/layout',
    'write/lists',
    'write/panes',
    'write/pictures',
    'write/refs',
    'write/ruler',
    'write/styleDialogs',
    'write/table',
    'write/touch',
  ],
  // The window: it names the features and renders what they contribute.
  frame: ['write/frame', 'write/dialogs', 'write/WriteRoot', 'write/SaveDropsDialog', 'app/main'],
};

const order = Object.keys(layers);
const escape = (text) => text.replace(/[.*+?^${}()|[\]\\]/g, '\\$&');

/** The patterns that keep a module `depth` folders inside `folder` (in `layer`) from importing
 * what its layer may not. */
function refused(folder, layer, depth) {
  const rank = order.indexOf(layer);
  const dir = path.posix.join(`src/${folder}`, ...Array(depth).fill('sub'));
  const patterns = [];
  for (const [otherLayer, folders] of Object.entries(layers)) {
    const otherRank = order.indexOf(otherLayer);
    for (const target of folders) {
      if (target === folder) continue;
      const above = otherRank > rank;
      const across = otherRank === rank && layer === 'features';
      if (!above && !across) continue;
      const spec = path.posix.relative(dir, `src/${target}`);
      const relative = escape(spec.startsWith('.') ? spec : `./${spec}`);
      patterns.push({
        regex: `^${relative}(/|$)`,
        message: above
          ? `the ${layer} may not import the ${otherLayer} (${target}): contribute through a registry instead`
          : `a feature may not import another feature (${target}): share through a layer below or a registry`,
      });
    }
  }
  return patterns;
}

// Relative paths differ with a module's depth in its folder: one block per depth, three deep.
const depths = [0, 1, 2];
const boundaries = Object.entries(layers).flatMap(([layer, folders]) =>
  layer === 'frame'
    ? []
    : folders.flatMap((folder) =>
        depths.map((depth) => ({
          files: [
            `src/${folder}/${'*/'.repeat(depth)}*.{ts,tsx}`,
            ...(depth === 0 ? [`src/${folder}.{ts,tsx}`] : []),
          ],
          rules: {
            'no-restricted-imports': ['error', { patterns: refused(folder, layer, depth) }],
          },
        })),
      ),
);

export default tseslint.config(
  { ignores: ['dist/', 'dist-*/', 'test-output/', 'node_modules/'] },
  js.configs.recommended,
  ...tseslint.configs.recommended,
  {
    rules: {
      // The compiler's convention: a name that starts with an underscore is unused on purpose.
      '@typescript-eslint/no-unused-vars': [
        'error',
        { argsIgnorePattern: '^_', varsIgnorePattern: '^_', ignoreRestSiblings: true },
      ],
      // Prettier lays the code out, and breaks a long call chain before a computed member.
      'no-unexpected-multiline': 'off',
    },
  },
  // The page's React code; the tests have no components, and their fixtures (useBrowser) are no
  // hooks.
  {
    files: ['src/**/*.{ts,tsx}'],
    plugins: { 'react-hooks': reactHooks },
    rules: {
      'react-hooks/rules-of-hooks': 'error',
      'react-hooks/exhaustive-deps': 'error',
    },
  },
  // Scripts that run in Node: the browser tests' stand-in servers, the configuration.
  {
    files: ['**/*.mjs', '*.config.{js,ts}'],
    languageOptions: { globals: { ...globals.node } },
  },
  ...boundaries,
);
