import { defineConfig } from 'vitest/config';

// Browser tests drive the built page in Chromium; one file at a time keeps
// the browser count small.
export default defineConfig({
  test: {
    include: ['browser/**/*.test.ts'],
    environment: 'node',
    fileParallelism: false,
    testTimeout: 60000,
    hookTimeout: 60000,
  },
});
