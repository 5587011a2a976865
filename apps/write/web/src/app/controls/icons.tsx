// The interface's line icons: SVG path data on a 20 × 20 grid, stroked in
// the text colour, hidden from assistive technology (the control carries
// the name).
const paths: Record<string, string> = {
  undo: 'M7 5 3 9l4 4M3 9h9a5 5 0 0 1 0 10h-2',
  redo: 'M13 5l4 4-4 4M17 9H8a5 5 0 0 0 0 10h2',
  paste: 'M7 4h6v3H7zM5 5H4v13h12V5h-1M8 11h4M8 14h4',
  cut: 'M6 14a2.5 2.5 0 1 0 0 .1M14 14a2.5 2.5 0 1 0 0 .1M7.5 12 15 3M12.5 12 5 3',
  copy: 'M7 7h9v10H7zM4 13V3h9',
  painter: 'M4 3h10v4H4zM14 5h2v4h-6v3M9 12h2v5H9z',
  bold: 'M6 4h5a3 3 0 0 1 0 6H6zM6 10h6a3.5 3.5 0 0 1 0 7H6z',
  italic: 'M9 4h6M5 16h6M12 4 8 16',
  underline: 'M6 3v6a4 4 0 0 0 8 0V3M4 17h12',
  strike: 'M4 10h12M14 6c-.5-1.5-2-2.5-4-2.5S6 4.5 6 6.5c0 4 8 2 8 6.5 0 2-2 3-4 3s-3.5-1-4-2.5',
  subscript: 'M3 5l7 8M10 5l-7 8M13 17h4l-4-4c0-1 1-1.5 2-1.5s2 .5 2 1.5',
  superscript: 'M3 7l7 8M10 7l-7 8M13 8h4l-4-4c0-1 1-1.5 2-1.5s2 .5 2 1.5',
  highlight: 'M5 14 12 4l4 3-7 10H5zM3 18h14',
  textColor: 'M5 14 10 3l5 11M7 10h6',
  fillColor: 'M4 10 10 4l6 6-6 6zM16 13s2 2 2 3.5a2 2 0 0 1-4 0c0-1.5 2-3.5 2-3.5',
  clearFormat: 'M6 4h10M11 4 8 16M3 17 17 3',
  changeCase: 'M2 15 6 5l4 10M3.5 12h5M13 10a2.5 2.5 0 1 1 0 5 2.5 2.5 0 1 1 0-5M15.5 9v6',
  effects: 'M10 3l1.8 4.2L16 8l-3.2 3 1 4.5L10 13.2 6.2 15.5l1-4.5L4 8l4.2-.8z',
  bulletList: 'M8 5h9M8 10h9M8 15h9M4 5h.01M4 10h.01M4 15h.01',
  numberList: 'M8 5h9M8 10h9M8 15h9M3 4h1v3M3 9h2l-2 2h2M3 14h2v3H3M3 15.5h2',
  multilevelList: 'M8 5h12M11 10h9M14 15h6M4 5h.01M7 10h.01M10 15h.01',
  outdent: 'M9 5h8M9 10h8M9 15h8M3 4h14M6 8l-3 2 3 2',
  indent: 'M9 5h8M9 10h8M9 15h8M3 8l3 2-3 2',
  lineSpacing: 'M9 5h8M9 10h8M9 15h8M4 3v14M2 5l2-2 2 2M2 15l2 2 2-2',
  alignLeft: 'M3 5h14M3 9h9M3 13h14M3 17h9',
  alignCenter: 'M3 5h14M5.5 9h9M3 13h14M5.5 17h9',
  alignRight: 'M3 5h14M8 9h9M3 13h14M8 17h9',
  alignJustify: 'M3 5h14M3 9h14M3 13h14M3 17h14',
  borders: 'M3 3h14v14H3zM3 10h14M10 3v14',
  tabs: 'M3 10h10M10 7l3 3-3 3M16 5v10',
  paragraph: 'M12 4v13M15 4v13M9 4h8M12 4H9a3.5 3.5 0 0 0 0 7h3',
  styles: 'M4 4h12v12H4zM7 8h6M7 11h4',
  find: 'M9 4a5 5 0 1 1 0 10A5 5 0 1 1 9 4M13 13l4 4',
  replace: 'M4 7h9l-3-3M16 13H7l3 3',
  fontDialog: 'M4 16 8 4l4 12M5.5 12h5M13 16V8h4',
  table: 'M3 4h14v12H3zM3 8h14M3 12h14M8 4v12M13 4v12',
  image: 'M3 4h14v12H3zM3 13l4-4 3 3 2-2 5 5M13 7.5a1 1 0 1 0 0 .1',
  shapes: 'M3 10h6v7H3zM13 3l4 7h-8z',
  textBox: 'M3 4h14v12H3zM7 8h6M10 8v5',
  link: 'M8.5 11.5a3 3 0 0 0 4.2 0l3-3a3 3 0 0 0-4.2-4.2l-1 1M11.5 8.5a3 3 0 0 0-4.2 0l-3 3a3 3 0 0 0 4.2 4.2l1-1',
  bookmark: 'M6 3h8v14l-4-3-4 3z',
  crossRef: 'M4 10h8M9 7l3 3-3 3M15 4v12',
  header: 'M3 3h14v14H3zM3 7h14',
  footer: 'M3 3h14v14H3zM3 13h14',
  pageNumber: 'M5 3h7l3 3v11H5zM8 11h1v4M8 15h2',
  field: 'M6 4C4 4 4 6 4 10s0 6 2 6M14 4c2 0 2 2 2 6s0 6-2 6M8 10h4',
  dateTime: 'M3 5h14v12H3zM3 9h14M7 3v4M13 3v4',
  symbol: 'M6 16h3v-2a5 5 0 1 1 2 0v2h3',
  footnote: 'M3 5h10M3 9h10M3 15h6M14 13h3M15.5 11v4',
  endnote: 'M3 5h14M3 9h14M3 13h8M13 16h4',
  comment: 'M3 4h14v10H9l-4 3v-3H3zM6 8h8M6 11h5',
  pageBreak: 'M4 3v5h12V3M4 17v-5h12v5M2 10h2M7 10h2M12 10h2M17 10h1',
  lineBreak: 'M15 4v6a2 2 0 0 1-2 2H5M8 9l-3 3 3 3',
  margins: 'M4 2h12v16H4zM4 5h12M4 15h12M7 2v16M13 2v16',
  orientation: 'M3 6h9v12H3zM8 3h9v9M14 1l3 2-3 2',
  pageSize: 'M5 2h10v16H5zM8 6h4M8 9h4M17 4v12M16 5l1-1 1 1M16 15l1 1 1-1',
  columns: 'M3 4h6M3 7h6M3 10h6M3 13h6M3 16h6M11 4h6M11 7h6M11 10h6M11 13h6M11 16h6',
  chevronDown: 'M5 8l5 5 5-5',
  chevronUp: 'M5 12l5-5 5 5',
  help: 'M7.5 7.5a2.5 2.5 0 1 1 3.5 2.3c-.7.3-1 .9-1 1.7M10 15h.01',
  menu: 'M3 5h14M3 10h14M3 15h14',
  more: 'M4 9a1 1 0 1 0 0 2 1 1 0 1 0 0-2M10 9a1 1 0 1 0 0 2 1 1 0 1 0 0-2M16 9a1 1 0 1 0 0 2 1 1 0 1 0 0-2',
  check: 'M4 10l4 4 8-8',
  assistant:
    'M9 3l1.6 4.4L15 9l-4.4 1.6L9 15l-1.6-4.4L3 9l4.4-1.6zM15 13l.8 2.2L18 16l-2.2.8L15 19l-.8-2.2L12 16l2.2-.8z',
  settings:
    'M10 7a3 3 0 1 0 0 6 3 3 0 1 0 0-6M10 2v2.5M10 15.5V18M2 10h2.5M15.5 10H18M4.3 4.3l1.8 1.8M13.9 13.9l1.8 1.8M4.3 15.7l1.8-1.8M13.9 6.1l1.8-1.8',
};

export type IconName = keyof typeof paths;

export function Icon({ name, size = 16 }: { name: string; size?: number }) {
  return (
    <svg
      className="fny-icon"
      width={size}
      height={size}
      viewBox="0 0 20 20"
      fill="none"
      stroke="currentColor"
      strokeWidth={1.5}
      strokeLinecap="round"
      strokeLinejoin="round"
      aria-hidden="true"
      focusable="false"
    >
      <path d={paths[name] ?? ''} />
    </svg>
  );
}
