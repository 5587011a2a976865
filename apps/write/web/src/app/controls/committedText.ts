// A text field whose typing takes effect once: on Enter or on leaving the
// field; Escape brings back what it showed.
import { useEffect, useState, type ChangeEvent, type KeyboardEvent } from 'react';

export function useCommittedText(shown: string, commit: (text: string) => void) {
  const [text, setText] = useState(shown);
  useEffect(() => setText(shown), [shown]);
  const run = () => commit(text);
  return {
    setText,
    field: {
      value: text,
      onChange: (e: ChangeEvent<HTMLInputElement>) => setText(e.target.value),
      onBlur: run,
      onKeyDown: (e: KeyboardEvent<HTMLInputElement>) => {
        if (e.key === 'Enter') {
          // Enter commits this field only; it is no form's OK.
          e.preventDefault();
          run();
        } else if (e.key === 'Escape') setText(shown);
      },
    },
  };
}
