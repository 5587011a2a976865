// The word processor's built-in German table.
const de: Record<string, string> = {
  'write.fileType': 'Word-Dokument oder -Vorlage',
  'write.link.followTip': 'Strg+Klicken, um dem Link zu folgen',
  'write.toc.empty': 'Keine Überschriften für das Inhaltsverzeichnis gefunden.',
};
export default de;
