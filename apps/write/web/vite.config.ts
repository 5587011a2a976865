import { defineConfig } from 'vitest/config';

export default defineConfig({
  base: './',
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
  },
});
