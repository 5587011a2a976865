// The characters of the Symbol dialog: subsets, names for the tooltips and
// the search, the special characters and the recently used symbols, kept in
// the browser's storage.

export interface Subset {
  id: string;
  chars: string[];
}

const range = (from: number, to: number, skip: number[] = []) => {
  const out: string[] = [];
  for (let cp = from; cp <= to; cp++) if (!skip.includes(cp)) out.push(String.fromCodePoint(cp));
  return out;
};

export const SUBSETS: Subset[] = [
  { id: 'basicLatin', chars: range(0x21, 0x7e) },
  { id: 'latin1', chars: range(0xa1, 0xff, [0xad]) },
  { id: 'greek', chars: [...range(0x391, 0x3a9, [0x3a2]), ...range(0x3b1, 0x3c9)] },
  { id: 'currency', chars: [...'$¢£¤¥ƒ', ...range(0x20a0, 0x20bf)] },
  { id: 'arrows', chars: range(0x2190, 0x21ff) },
  { id: 'math', chars: range(0x2200, 0x22ff) },
  { id: 'box', chars: range(0x2500, 0x257f) },
  { id: 'geometric', chars: range(0x25a0, 0x25ff) },
  {
    id: 'dingbats',
    chars: [
      ...new Set([
        ...range(0x2600, 0x2653),
        ...range(0x2701, 0x27bf),
        ...range(0x1f600, 0x1f64f),
        ...[0x1f44d, 0x1f44e, 0x1f44f, 0x1f525, 0x2b50].map((cp) => String.fromCodePoint(cp)),
      ]),
    ],
  },
];

/** Names by character, one "character=name" pair a line. */
const NAMED = `!=exclamation mark
"=quotation mark
#=number sign
$=dollar sign
%=percent sign
&=ampersand
'=apostrophe
(=left parenthesis
)=right parenthesis
*=asterisk
+=plus sign
,=comma
-=hyphen-minus
.=full stop
/=solidus slash
:=colon
;=semicolon
<=less-than sign
==equals sign
>=greater-than sign
?=question mark
@=commercial at
[=left square bracket
\\=reverse solidus backslash
]=right square bracket
^=circumflex accent
_=low line underscore
\`=grave accent
{=left curly bracket
|=vertical line
}=right curly bracket
~=tilde
¡=inverted exclamation mark
¢=cent sign
£=pound sign
¤=currency sign
¥=yen sign
¦=broken bar
§=section sign
¨=diaeresis
©=copyright sign
ª=feminine ordinal indicator
«=left-pointing double angle quotation mark
¬=not sign
®=registered sign
¯=macron
°=degree sign
±=plus-minus sign
²=superscript two
³=superscript three
´=acute accent
µ=micro sign
¶=pilcrow sign paragraph
·=middle dot
¸=cedilla
¹=superscript one
º=masculine ordinal indicator
»=right-pointing double angle quotation mark
¼=vulgar fraction one quarter
½=vulgar fraction one half
¾=vulgar fraction three quarters
¿=inverted question mark
×=multiplication sign
÷=division sign
Ä=latin capital letter a with diaeresis umlaut
Ö=latin capital letter o with diaeresis umlaut
Ü=latin capital letter u with diaeresis umlaut
ä=latin small letter a with diaeresis umlaut
ö=latin small letter o with diaeresis umlaut
ü=latin small letter u with diaeresis umlaut
ß=latin small letter sharp s eszett
Æ=latin capital letter ae
æ=latin small letter ae
Ø=latin capital letter o with stroke
ø=latin small letter o with stroke
Å=latin capital letter a with ring above
å=latin small letter a with ring above
Ç=latin capital letter c with cedilla
ç=latin small letter c with cedilla
É=latin capital letter e with acute
é=latin small letter e with acute
È=latin capital letter e with grave
è=latin small letter e with grave
Ñ=latin capital letter n with tilde
ñ=latin small letter n with tilde
€=euro sign
₹=indian rupee sign
₽=ruble sign
₩=won sign
₪=new sheqel sign
₫=dong sign
₺=turkish lira sign
₿=bitcoin sign
₱=peso sign
₴=hryvnia sign
₦=naira sign
ƒ=latin small letter f with hook florin
←=leftwards arrow
↑=upwards arrow
→=rightwards arrow
↓=downwards arrow
↔=left right arrow
↕=up down arrow
⇐=leftwards double arrow
⇒=rightwards double arrow implies
⇔=left right double arrow if and only if
↵=downwards arrow with corner leftwards return
∀=for all
∂=partial differential
∃=there exists
∅=empty set
∇=nabla
∈=element of
∉=not an element of
∏=n-ary product
∑=n-ary summation sum
−=minus sign
∓=minus-or-plus sign
√=square root
∛=cube root
∝=proportional to
∞=infinity
∠=angle
∧=logical and
∨=logical or
∩=intersection
∪=union
∫=integral
∴=therefore
∵=because
∼=tilde operator
≈=almost equal to approximately
≠=not equal to
≡=identical to
≤=less-than or equal to
≥=greater-than or equal to
⊂=subset of
⊃=superset of
⊆=subset of or equal to
⊇=superset of or equal to
⊕=circled plus
⊗=circled times
⊥=up tack perpendicular
⋅=dot operator
■=black square
□=white square
▲=black up-pointing triangle
△=white up-pointing triangle
▶=black right-pointing triangle
▼=black down-pointing triangle
◆=black diamond
◇=white diamond
○=white circle
●=black circle
◎=bullseye
★=black star
☆=white star
☎=black telephone
☐=ballot box
☑=ballot box with check
☒=ballot box with x
☺=white smiling face
☹=white frowning face
☀=black sun with rays
☁=cloud
☂=umbrella
☕=hot beverage coffee
♠=black spade suit
♣=black club suit
♥=black heart suit
♦=black diamond suit
♪=eighth note music
♫=beamed eighth notes
✓=check mark tick
✔=heavy check mark tick
✗=ballot x
✘=heavy ballot x
✉=envelope
✎=lower right pencil
✂=black scissors
❤=heavy black heart
✨=sparkles
⭐=white medium star
✅=white heavy check mark
❌=cross mark
😀=grinning face
😁=grinning face with smiling eyes
😂=face with tears of joy
😃=smiling face with open mouth
😉=winking face
😊=smiling face with smiling eyes
😍=smiling face with heart-shaped eyes
😎=smiling face with sunglasses
😢=crying face
😮=face with open mouth
🙂=slightly smiling face
🙁=slightly frowning face
👍=thumbs up sign
👎=thumbs down sign
👏=clapping hands sign
🔥=fire
—=em dash
–=en dash
…=horizontal ellipsis
‘=left single quotation mark
’=right single quotation mark
“=left double quotation mark
”=right double quotation mark
„=double low-9 quotation mark
‚=single low-9 quotation mark
•=bullet
†=dagger
‡=double dagger
‰=per mille sign
™=trade mark sign
‹=single left-pointing angle quotation mark
›=single right-pointing angle quotation mark
\u00a0=no-break space
\u2011=non-breaking hyphen
\u00ad=soft hyphen
\u2002=en space
\u2003=em space
\u2005=four-per-em space`;

const NAMES = new Map(
  NAMED.split('\n').map((line) => {
    const at = line.indexOf('=', [...line][0]!.length);
    return [line.slice(0, at), line.slice(at + 1)] as const;
  }),
);

const GREEK =
  'alpha beta gamma delta epsilon zeta eta theta iota kappa lambda mu nu xi omicron pi rho|final sigma|sigma tau upsilon phi chi psi omega'
    .split('|')
    .flatMap((part, i) => (i === 1 ? [part] : part.split(' ')));
const DIGITS = 'zero one two three four five six seven eight nine'.split(' ');

/** A character's lower-case name, or null when it has none. */
export function charName(ch: string): string | null {
  const named = NAMES.get(ch);
  if (named) return named;
  const cp = ch.codePointAt(0)!;
  if (cp >= 0x391 && cp <= 0x3a9) return 'greek capital letter ' + GREEK[cp - 0x391];
  if (cp >= 0x3b1 && cp <= 0x3c9) return 'greek small letter ' + GREEK[cp - 0x3b1];
  if (ch >= 'A' && ch <= 'Z') return 'latin capital letter ' + ch.toLowerCase();
  if (ch >= 'a' && ch <= 'z') return 'latin small letter ' + ch;
  if (ch >= '0' && ch <= '9') return 'digit ' + DIGITS[cp - 0x30];
  if (cp >= 0xc0 && cp <= 0xff) return 'latin letter ' + ch;
  if (cp >= 0x2500 && cp <= 0x257f) return 'box drawings';
  if (cp >= 0x2190 && cp <= 0x21ff) return 'arrow';
  if (cp >= 0x2200 && cp <= 0x22ff) return 'mathematical operator';
  if (cp >= 0x25a0 && cp <= 0x25ff) return 'geometric shape';
  return null;
}

/** A code as the dialog writes it: at least four upper-case hex digits. */
export function codeOf(ch: string): string {
  return ch.codePointAt(0)!.toString(16).toUpperCase().padStart(4, '0');
}

/** The character a typed code stands for ("u+20ac", "0x2764", "2764"), if any. */
export function charOfCode(text: string): string | null {
  const m = /^(?:u\+|0x)?([0-9a-f]{1,6})$/i.exec(text.trim());
  if (!m) return null;
  const cp = parseInt(m[1]!, 16);
  if (cp < 0x20 || cp > 0x10ffff || (cp >= 0xd800 && cp <= 0xdfff)) return null;
  return String.fromCodePoint(cp);
}

const MAX_RESULTS = 200;

/** The characters found for a search text; null for an empty text (the subset is shown). */
export function searchSymbols(input: string): string[] | null {
  const text = input.trim().toLowerCase();
  if (!text) return null;
  const out: string[] = [];
  const code = charOfCode(text);
  if (code) out.push(code);
  const words = text.split(/\s+/);
  for (const subset of SUBSETS)
    for (const ch of subset.chars) {
      if (out.length >= MAX_RESULTS) return out;
      const name = charName(ch);
      if (name && !out.includes(ch) && words.every((w) => name.includes(w))) out.push(ch);
    }
  return out;
}

export function subsetOf(ch: string): string | null {
  return SUBSETS.find((s) => s.chars.includes(ch))?.id ?? null;
}

export const SPECIALS: { char: string; key: string; shortcut: string }[] = [
  { char: '\u2014', key: 'emDash', shortcut: 'Alt+Ctrl+Num -' },
  { char: '\u2013', key: 'enDash', shortcut: 'Ctrl+Num -' },
  { char: '\u2011', key: 'nbHyphen', shortcut: 'Ctrl+Shift+-' },
  { char: '\u00ad', key: 'softHyphen', shortcut: 'Ctrl+-' },
  { char: '\u2003', key: 'emSpace', shortcut: '' },
  { char: '\u2002', key: 'enSpace', shortcut: '' },
  { char: '\u2005', key: 'quarterSpace', shortcut: '' },
  { char: '\u00a0', key: 'nbSpace', shortcut: 'Ctrl+Shift+Space' },
  { char: '©', key: 'copyright', shortcut: 'Alt+Ctrl+C' },
  { char: '®', key: 'registered', shortcut: 'Alt+Ctrl+R' },
  { char: '™', key: 'trademark', shortcut: 'Alt+Ctrl+T' },
  { char: '§', key: 'section', shortcut: '' },
  { char: '¶', key: 'paragraph', shortcut: '' },
  { char: '…', key: 'ellipsis', shortcut: 'Alt+Ctrl+.' },
  { char: '‘', key: 'singleOpen', shortcut: '' },
  { char: '’', key: 'singleClose', shortcut: '' },
  { char: '“', key: 'doubleOpen', shortcut: '' },
  { char: '”', key: 'doubleClose', shortcut: '' },
];

/** How a special character is drawn in the list: spaces as "°", the soft hyphen as "¬". */
export function drawnSpecial(ch: string): string {
  if (['\u2003', '\u2002', '\u2005', '\u00a0'].includes(ch)) return '°';
  return ch === '\u00ad' ? '¬' : ch;
}

export const RECENT_KEY = 'fennory.write.recentSymbols';
const RECENT_MAX = 20;

export function readRecent(storage: Pick<Storage, 'getItem'> | null = safeStorage()): string[] {
  try {
    const value: unknown = JSON.parse(storage?.getItem(RECENT_KEY) ?? '[]');
    return Array.isArray(value)
      ? value.filter((v): v is string => typeof v === 'string').slice(0, RECENT_MAX)
      : [];
  } catch {
    return [];
  }
}

/** What the Insert tab's symbol gallery offers when few symbols were used yet. */
export const DEFAULT_SYMBOLS = [...'€£¥©®™±≠≤≥÷×∞µαβπΩ∑☺'];

/** The gallery: the recent symbols, then the defaults not among them, 20 in all. */
export function gallerySymbols(recent: readonly string[]): string[] {
  const seen = new Set(recent);
  return [...recent, ...DEFAULT_SYMBOLS.filter((c) => !seen.has(c))].slice(0, RECENT_MAX);
}

/** Puts a character first in the recent list and stores it; failures to store are ignored. */
export function rememberSymbol(
  ch: string,
  storage: Pick<Storage, 'getItem' | 'setItem'> | null = safeStorage(),
): string[] {
  const next = [ch, ...readRecent(storage).filter((c) => c !== ch)].slice(0, RECENT_MAX);
  try {
    storage?.setItem(RECENT_KEY, JSON.stringify(next));
  } catch {
    // A full or blocked storage keeps the old list.
  }
  return next;
}

function safeStorage(): Storage | null {
  try {
    return window.localStorage;
  } catch {
    return null;
  }
}
