import { defineConfig } from 'vitest/config';

// Browser tests drive the built page in Chromium, each file with a browser
// of its own: four at a time take a third of the time of one at a time and
// stay within the machine's memory.
export default defineConfig({
  test: {
    include: ['browser/**/*.test.ts'],
    environment: 'node',
    fileParallelism: true,
    maxWorkers: 4,
    testTimeout: 60000,
    hookTimeout: 60000,
  },
});
