// The New gallery's templates as another word processor reads them: the
// build's tool writes the eight packages, LibreOffice turns them into text
// in one run, and each text must be the template's content line by line.
// A DATE field has no stored result, so its line holds whatever date the
// reader computes.
//
//   node templates_libreoffice.mjs <fennory_make_templates> <work folder>
import { execFileSync } from 'node:child_process';
import { mkdirSync, readFileSync, rmSync } from 'node:fs';
import { join } from 'node:path';

const [tool, work] = process.argv.slice(2);
const DATE = /^.*\d{4}$/;

const expected = {
  letter: [
    ['[Your Name]', '[Street Address]', '[City, Postal Code]', ''],
    ['[Recipient Name]', '[Company]', '[Street Address]', '[City, Postal Code]', ''],
    [DATE, '[Subject]', 'Dear [Recipient],'],
    [
      '[Write the text of your letter here. To replace any placeholder text, select it and start typing.]',
      'Sincerely,',
      '',
      '[Your Name]',
    ],
  ],
  'letter.de': [
    ['[Dein Name]', '[Straße und Hausnummer]', '[PLZ Ort]', ''],
    ['[Name des Empfängers]', '[Firma]', '[Straße und Hausnummer]', '[PLZ Ort]', ''],
    [DATE, '[Betreff]', 'Sehr geehrte Damen und Herren,'],
    [
      '[Schreib hier den Text deines Briefs. Um einen Platzhaltertext zu ersetzen, markiere ihn und tippe los.]',
      'Mit freundlichen Grüßen',
      '',
      '[Dein Name]',
    ],
  ],
  memo: [
    ['Memo', 'To:\t[Recipient names]', 'From:\t[Your name]', 'CC:\t[Names]'],
    [/^Date:\t.*\d{4}$/, 'Re:\t[Subject]', ''],
    [
      '[Type the text of the memo here. To replace any placeholder text, select it and start typing.]',
    ],
  ],
  'memo.de': [
    ['Aktennotiz', 'An:\t[Namen der Empfänger]', 'Von:\t[Dein Name]', 'Cc:\t[Namen]'],
    [/^Datum:\t.*\d{4}$/, 'Betreff:\t[Betreff]', ''],
    [
      '[Schreib hier den Text der Notiz. Um einen Platzhaltertext zu ersetzen, markiere ihn und tippe los.]',
    ],
  ],
  minutes: [
    ['Meeting Minutes', /^Date:\t.*\d{4}$/, 'Time:\t[Start – end]', 'Location:\t[Room or link]'],
    ['Attendees:\t[Names]', 'Agenda', '1. [Topic one]', '2. [Topic two]', '3. [Topic three]'],
    ['Discussion', '[Summarize the discussion and the decisions.]', 'Action Items'],
    ['Action', 'Owner', 'Due', '[Task]', '[Name]', '[Date]', ''],
  ],
  'minutes.de': [
    [
      'Besprechungsprotokoll',
      /^Datum:\t.*\d{4}$/,
      'Uhrzeit:\t[Beginn – Ende]',
      'Ort:\t[Raum oder Link]',
    ],
    [
      'Teilnehmer:\t[Namen]',
      'Tagesordnung',
      '1. [Erstes Thema]',
      '2. [Zweites Thema]',
      '3. [Drittes Thema]',
    ],
    ['Besprechung', '[Fasse die Diskussion und die Beschlüsse zusammen.]', 'Aufgaben'],
    ['Aufgabe', 'Verantwortlich', 'Fällig', '[Aufgabe]', '[Name]', '[Datum]', ''],
  ],
  report: [
    ['[Report Title]', '[Subtitle or the date]', 'Introduction'],
    [
      '[Start with the purpose of this report. To replace any placeholder text, select it and start typing. Use the styles of Home › Styles to keep the look consistent.]',
    ],
    ['Findings', '[Summarize what you found.]', '[Detail]'],
    ['[First point]', '[Second point]', '[Third point]'],
    ['Conclusion', '[Wrap up and name the next steps.]'],
  ],
  'report.de': [
    ['[Titel des Berichts]', '[Untertitel oder Datum]', 'Einleitung'],
    [
      '[Beginne mit dem Zweck dieses Berichts. Um einen Platzhaltertext zu ersetzen, markiere ihn und tippe los. Mit den Formatvorlagen unter Start › Formatvorlagen bleibt das Aussehen einheitlich.]',
    ],
    ['Ergebnisse', '[Fasse zusammen, was du herausgefunden hast.]', '[Detail]'],
    ['[Erster Punkt]', '[Zweiter Punkt]', '[Dritter Punkt]'],
    ['Fazit', '[Fasse zusammen und nenne die nächsten Schritte.]'],
  ],
};

rmSync(work, { recursive: true, force: true });
const built = join(work, 'templates');
const text = join(work, 'text');
mkdirSync(text, { recursive: true });
execFileSync(tool, [built]);
const names = Object.keys(expected);
execFileSync(
  'soffice',
  [
    `-env:UserInstallation=file://${join(work, 'profile')}`,
    '--headless',
    '--convert-to',
    'txt:Text (encoded):UTF8',
    '--outdir',
    text,
    ...names.map((name) => join(built, name + '.dotx')),
  ],
  { stdio: 'ignore' },
);

let failed = 0;
for (const name of names) {
  const file = join(built, name + '.dotx');
  const bytes = readFileSync(file);
  const types = execFileSync('unzip', ['-p', file, '\\[Content_Types\\].xml']).toString();
  if (bytes.subarray(0, 2).toString() !== 'PK' || !types.includes('template.main+xml')) {
    console.error(`${name}: not a template package`);
    failed++;
  }
  // The reader's list labels come indented; the bullets' symbol characters
  // are the reader's choice and are dropped.
  const got = readFileSync(join(text, name + '.txt'), 'utf8')
    .replace(/^\uFEFF/, '')
    .replace(/\n$/, '')
    .split('\n')
    .map((line) => line.replace(/^\s+/, '').replace(/^[\uF0B7•]\s*/, ''));
  const want = expected[name].flat();
  const mismatch = want.findIndex((line, i) =>
    line instanceof RegExp ? !line.test(got[i] ?? '') : line !== got[i],
  );
  if (mismatch >= 0 || got.length !== want.length) {
    const at = mismatch >= 0 ? mismatch : Math.min(got.length, want.length);
    console.error(`${name}: line ${at + 1}: got ${JSON.stringify(got[at])}, want ${want[at]}`);
    failed++;
  }
}
if (failed) process.exit(1);
console.log(`${names.length} templates read by LibreOffice with their content`);
