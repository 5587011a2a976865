// The comment composer: a small rich-text field (paragraphs, line breaks,
// bold, italic, underline, strike and links) with its toolbar, @-mentions
// of the people the document knows, and Ctrl+Enter to submit.
import { useEffect, useRef, useState } from 'react';
import { EditorContent, useEditor, type Editor, type JSONContent } from '@tiptap/react';
import StarterKit from '@tiptap/starter-kit';
import { Placeholder } from '@tiptap/extensions';
import { useLanguage, useTranslate } from '../../app/i18n/react';
import { tooltipOf } from '../../app/controls/buttons';
import {
  composerToComment,
  matchPeople,
  mentionQuery,
  type Person,
  type Submitted,
} from './content';

const UNDO_DEPTH = 50;

interface Mentions {
  query: string;
  people: Person[];
  highlight: number;
}

function mentionsAt(editor: Editor, people: readonly Person[]): Mentions | null {
  const { selection } = editor.state;
  if (!selection.empty) return null;
  const { $from } = selection;
  const query = mentionQuery($from.parent.textBetween(0, $from.parentOffset, undefined, '\ufffc'));
  if (query === null) return null;
  const found = matchPeople(people, query);
  return found.length ? { query, people: found, highlight: 0 } : null;
}

function insertMention(editor: Editor, query: string, person: Person): void {
  const to = editor.state.selection.from;
  const from = to - query.length - 1;
  editor
    .chain()
    .focus()
    .insertContentAt({ from, to }, [
      {
        type: 'text',
        text: '@' + person.name,
        marks: [
          { type: 'link', attrs: { href: 'mailto:' + person.address, class: 'comment-mention' } },
        ],
      },
      { type: 'text', text: ' ' },
    ])
    .unsetMark('link')
    .run();
}

export function Composer({
  placeholder,
  submitLabel,
  initial,
  people,
  autoFocus,
  onSubmit,
  onCancel,
  testId,
}: {
  placeholder: string;
  submitLabel: string;
  initial?: JSONContent;
  people: readonly Person[];
  autoFocus?: boolean;
  onSubmit: (submitted: Submitted) => void;
  onCancel?: () => void;
  testId?: string;
}) {
  const t = useTranslate();
  const language = useLanguage();
  const [mentions, setMentions] = useState<Mentions | null>(null);
  const [empty, setEmpty] = useState(true);
  // The key handler is built once with the editor; it reads the current values.
  const live = useRef({ mentions, people, onSubmit, onCancel });
  live.current = { mentions, people, onSubmit, onCancel };
  const submit = (editor: Editor) => {
    const submitted = composerToComment(editor.getJSON());
    if (!submitted) return;
    live.current.onSubmit(submitted);
    editor.commands.clearContent(true);
  };
  const editor = useEditor({
    extensions: [
      StarterKit.configure({
        heading: false,
        blockquote: false,
        codeBlock: false,
        code: false,
        horizontalRule: false,
        bulletList: false,
        orderedList: false,
        listItem: false,
        listKeymap: false,
        dropcursor: false,
        gapcursor: false,
        trailingNode: false,
        undoRedo: { depth: UNDO_DEPTH },
        link: {
          openOnClick: false,
          autolink: true,
          HTMLAttributes: { rel: 'noopener noreferrer', target: null },
        },
      }),
      Placeholder.configure({ placeholder }),
    ],
    content: initial ?? '',
    autofocus: autoFocus ? 'end' : false,
    immediatelyRender: true,
    editorProps: {
      attributes: { class: 'fny-composer-field', 'aria-label': placeholder, role: 'textbox' },
      handleKeyDown: (_view, event) => {
        const current = live.current.mentions;
        const ed = editorRef.current;
        if (!ed) return false;
        if (current) {
          const count = current.people.length;
          if (event.key === 'ArrowDown' || event.key === 'ArrowUp') {
            const step = event.key === 'ArrowDown' ? 1 : count - 1;
            setMentions({ ...current, highlight: (current.highlight + step) % count });
            return true;
          }
          if ((event.key === 'Enter' && !event.ctrlKey && !event.metaKey) || event.key === 'Tab') {
            insertMention(ed, current.query, current.people[current.highlight]!);
            return true;
          }
          if (event.key === 'Escape') {
            setMentions(null);
            return true;
          }
        }
        if (event.key === 'Enter' && (event.ctrlKey || event.metaKey)) {
          submit(ed);
          return true;
        }
        if (event.key === 'Escape' && live.current.onCancel) {
          live.current.onCancel();
          return true;
        }
        return false;
      },
    },
  });
  const editorRef = useRef<Editor | null>(null);
  editorRef.current = editor;
  useEffect(() => {
    if (!editor) return;
    const update = () => {
      setEmpty(editor.isEmpty || !editor.getText().trim());
      setMentions(mentionsAt(editor, live.current.people));
    };
    update();
    editor.on('transaction', update);
    return () => void editor.off('transaction', update);
  }, [editor]);
  if (!editor) return null;
  const mark = (name: 'bold' | 'italic' | 'underline', label: string, text: string) => (
    <button
      type="button"
      className="fny-composer-tool"
      aria-label={label}
      title={label}
      aria-pressed={editor.isActive(name)}
      onMouseDown={(e) => e.preventDefault()}
      onClick={() => editor.chain().focus().toggleMark(name).run()}
    >
      {text}
    </button>
  );
  return (
    <div className="fny-composer" data-testid={testId}>
      <EditorContent editor={editor} />
      {mentions && (
        <ul className="fny-mentions" role="listbox" aria-label={t('write.comments.mentionList')}>
          {mentions.people.map((p, i) => (
            <li
              key={p.name}
              role="option"
              aria-selected={i === mentions.highlight}
              className={'fny-mention' + (i === mentions.highlight ? ' fny-mention-on' : '')}
              onMouseDown={(e) => {
                e.preventDefault();
                insertMention(editor, mentions.query, p);
              }}
            >
              <span>{p.name}</span>
              {p.address.includes('@') && <span className="fny-mention-address">{p.address}</span>}
            </li>
          ))}
        </ul>
      )}
      <div className="fny-composer-bar">
        {mark('bold', t('fmt.bold'), 'B')}
        {mark('italic', t('fmt.italic'), 'I')}
        {mark('underline', t('fmt.underline'), 'U')}
        <button
          type="button"
          className="fny-composer-tool"
          aria-label={t('write.comments.mention')}
          title={t('write.comments.mention')}
          onMouseDown={(e) => e.preventDefault()}
          onClick={() => editor.chain().focus().insertContent('@').run()}
        >
          @
        </button>
        <span className="fny-composer-actions">
          {onCancel && (
            <button type="button" className="fny-button" onClick={onCancel}>
              {t('common.cancel')}
            </button>
          )}
          <button
            type="button"
            className="fny-button fny-button-primary"
            disabled={empty}
            title={tooltipOf(t('write.comments.postTip'), 'Mod+Enter', undefined, language)}
            onClick={() => submit(editor)}
          >
            {submitLabel}
          </button>
        </span>
      </div>
    </div>
  );
}
