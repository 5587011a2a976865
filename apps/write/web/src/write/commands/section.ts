// Section and page setup commands. A section is named by its id; a page
// patch holds only the members that change.
import type { Block, JsonObject } from '../model/types';

export type SectionKind = 'nextPage' | 'continuous' | 'evenPage' | 'oddPage';
export type HeaderFooterSlot = 'default' | 'first' | 'even';

export type SectionCommand =
  | { type: 'setSection'; section: number; patch: JsonObject }
  | { type: 'setPage'; patch: JsonObject }
  | { type: 'insertSectionBreak'; block: number; kind: SectionKind }
  | {
      type: 'setHeaderFooter';
      section: number;
      footer: boolean;
      slot: HeaderFooterSlot;
      blocks: Block[] | null;
    };
