// The short report the frame's browser tests open: a title, two headings and
// body text in the built-in styles.
import type { DocumentData } from '../src/write/model/types';
import { para } from '../tests/fixtures/documents';
import { builtInStyles } from '../tests/fixtures/styles';

export const reportDocument: DocumentData = {
  styles: builtInStyles,
  body: [
    para(1, 'Quarterly report', { style: 'Title' }),
    para(2, 'Summary', { style: 'Heading1' }),
    para(3, 'Sales grew in every region this quarter, led by the north.'),
    para(4, 'Outlook', { style: 'Heading2' }),
    para(5, 'We expect steady demand through the next two quarters.'),
  ],
};
