// Pieces shared by the reference dialogs: list boxes, form submission,
// the document's headings and the texts of the built-in caption labels.
import { useEffect, useReducer, type FormEvent, type ReactNode } from 'react';
import type { Editor } from '@tiptap/core';
import type { Node as PMNode } from '@tiptap/pm/model';
import { useTranslate } from '../../app/i18n/react';
import type { WriteFeatures } from '../features/features';
import { TEXT_BLOCKS } from '../schema/extensions';
import type { SyncController } from '../sync/controller';

export interface Props {
  editor: Editor;
  controller: SyncController;
  features: WriteFeatures;
  onClose: () => void;
}

/** Rebuilds its user on every editor transaction while mounted. */
export function useEditorUpdates(editor: Editor): void {
  const [, bump] = useReducer((n: number) => n + 1, 0);
  useEffect(() => {
    editor.on('transaction', bump);
    return () => void editor.off('transaction', bump);
  }, [editor]);
}

export function submit(run: () => void) {
  return (event: FormEvent) => {
    event.preventDefault();
    run();
  };
}

export interface Heading {
  id: number;
  text: string;
  level: number;
  pos: number;
}

export function headings(doc: PMNode): Heading[] {
  const out: Heading[] = [];
  doc.descendants((node, pos) => {
    if (node.type.name === 'notes') return false;
    if (!TEXT_BLOCKS.has(node.type.name)) return true;
    const text = node.textContent.trim();
    if (
      node.type.name === 'heading' &&
      typeof node.attrs.id === 'number' &&
      node.attrs.id > 0 &&
      text
    )
      out.push({ id: node.attrs.id, text, level: Number(node.attrs.level ?? 1), pos });
    return false;
  });
  return out;
}

export function ListBox<T extends string>({
  label,
  items,
  value,
  onChange,
  onActivate,
  testId,
}: {
  label: string;
  items: { value: T; label: ReactNode; indent?: string; heading?: boolean }[];
  value: T | null;
  onChange: (value: T) => void;
  onActivate?: (value: T) => void;
  testId?: string;
}) {
  return (
    <div
      role="listbox"
      aria-label={label}
      className="fny-ref-list"
      data-testid={testId}
      tabIndex={0}
    >
      {items.map((item) =>
        item.heading ? (
          <div key={'h:' + item.value} className="fny-ref-list-heading" role="presentation">
            {item.label}
          </div>
        ) : (
          <div
            key={item.value}
            role="option"
            aria-selected={item.value === value}
            className={'fny-ref-list-item' + (item.value === value ? ' fny-ref-list-on' : '')}
            style={item.indent ? { paddingLeft: item.indent } : undefined}
            onClick={() => onChange(item.value)}
            onDoubleClick={() => onActivate?.(item.value)}
          >
            {item.label}
          </div>
        ),
      )}
    </div>
  );
}

const BUILT_IN_LABEL: Record<string, string> = {
  figure: 'write.caption.figure',
  table: 'write.caption.table',
  equation: 'write.caption.equation',
};

export function useLabelText(): (label: string) => string {
  const t = useTranslate();
  return (label) => {
    const key = BUILT_IN_LABEL[label.toLowerCase()];
    return key ? t(key) : label;
  };
}
