// What tables contribute to the kernel: their drawing in headers and footers.
import { registerStoryTables } from '../pages/stories';
import { drawTableElement } from './tableRender';

export function contributeTables(): void {
  registerStoryTables(drawTableElement);
}
