// The word processor's built-in English table.
const en: Record<string, string> = {
  'write.fileType': 'Word document or template',
  'write.link.followTip': 'Ctrl+Click to follow the link',
  'write.toc.empty': 'No headings found for the table of contents.',
};
export default en;
