import type { Plugin } from 'vite';
import { defineConfig } from 'vitest/config';

/**
 * Lists the application's scripts in the page's head as preloads held in a
 * template, inert: the start script puts them to work in the frame that
 * paints the first sheet, so that they load while it paints rather than
 * after, and compete with nothing that draws it.
 */
function preloadApplication(entry: string): Plugin {
  return {
    name: 'fennory-preload-application',
    apply: 'build',
    transformIndexHtml: {
      order: 'post',
      handler(_html, { bundle }) {
        const chunks = new Map(
          Object.values(bundle ?? {}).flatMap((c) => (c.type === 'chunk' ? [[c.fileName, c]] : [])),
        );
        const app = [...chunks.values()].find((c) => c.facadeModuleId?.endsWith(entry));
        if (!app) throw new Error(`no chunk for ${entry}`);
        const files = new Set<string>();
        const visit = (file: string) => {
          if (files.has(file)) return;
          files.add(file);
          for (const next of chunks.get(file)?.imports ?? []) visit(next);
        };
        visit(app.fileName);
        // The entry's own imports are preloaded by the build already.
        for (const c of chunks.values())
          if (c.isEntry) for (const file of [c.fileName, ...c.imports]) files.delete(file);
        const links = [...files].map((file) => ({
          tag: 'link',
          attrs: { rel: 'modulepreload', crossorigin: true, href: './' + file },
        }));
        // At the head's end: the browser reads the page's character set
        // only from its first 1024 bytes, and the list would push it out,
        // which turned every non-ASCII character of the style sheet into two.
        return [
          {
            tag: 'template',
            attrs: { id: 'application-scripts' },
            children: links,
            injectTo: 'head',
          },
        ];
      },
    },
  };
}

export default defineConfig({
  base: './',
  plugins: [preloadApplication('/src/app/main.tsx')],
  // Where problem reports go and the public list they are filed in; fixed at build time,
  // empty when this build offers no reporting.
  define: {
    __FENNORY_REPORT_RELAY__: JSON.stringify(process.env.FENNORY_REPORT_RELAY ?? ''),
    __FENNORY_REPORT_ISSUES__: JSON.stringify(process.env.FENNORY_REPORT_ISSUES ?? ''),
  },
  build: {
    outDir: 'dist',
    emptyOutDir: true,
    chunkSizeWarningLimit: 2000,
    // One style sheet, in the page's head: the start script's first sheet
    // draws in the frame's own styles before the application's scripts load.
    cssCodeSplit: false,
    // The framework (React, the editor) is its own module, preloaded beside the application's.
    rolldownOptions: {
      output: { advancedChunks: { groups: [{ name: 'framework', test: /node_modules/ }] } },
      // The editor's React binding marks itself "use client", which means nothing here.
      onwarn(warning, warn) {
        if (warning.code !== 'MODULE_LEVEL_DIRECTIVE') warn(warning);
      },
    },
  },
  test: {
    include: ['tests/**/*.test.ts'],
    environment: 'jsdom',
    setupFiles: ['tests/setup.ts'],
    // The logic tests assert no times, but the default limit of 5 s is one:
    // on a machine busy with other builds a synchronous case that takes
    // 30 ms alone took 4.9 s, and cases past the limit failed.
    testTimeout: 30_000,
  },
});
