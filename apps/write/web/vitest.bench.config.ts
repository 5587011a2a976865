import { defineConfig } from 'vitest/config';

// The page benchmark: reports timings, asserts nothing; run by hand.
export default defineConfig({
  test: {
    include: ['bench/**/*.bench.test.ts'],
    environment: 'node',
    testTimeout: 300000,
    hookTimeout: 60000,
  },
});
