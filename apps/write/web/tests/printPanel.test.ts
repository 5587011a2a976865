import { describe, expect, it } from 'vitest';
import { pdfName } from '../src/write/backstage/PrintPanel';

describe('PDF file names', () => {
  it.each([
    ['Report.docx', 'Report.pdf'],
    ['• Report.docx •', 'Report.pdf'],
    ['notes.v2.dotx', 'notes.v2.pdf'],
    ['archive.tar.backup1', 'archive.tar.backup1.pdf'],
    [' • ', 'Untitled.pdf'],
    [null, 'Untitled.pdf'],
  ])('%j becomes %j', (name, want) => {
    expect(pdfName(name, 'Untitled')).toBe(want);
  });
});
