// The Home and Insert tabs: everyday formatting and insertion. Formatting
// changes the editor (the edit mapper sends the commands); clearing and case
// changes go to the document engine through the controller. Controls whose
// dialogs are not part of the page yet are shown disabled.
import type { Editor } from '@tiptap/core';
import { localizer } from '../../app/i18n/translator';
import {
  ButtonRow,
  ButtonStack,
  DropdownButton,
  RibbonButton,
  SplitButton,
  ToggleIconButton,
  type MenuEntry,
} from '../../app/controls/buttons';
import { ColorButton } from '../../app/controls/colors';
import {
  FontFamilySelect,
  FontSizeBox,
  FormatToggles,
  ListButtons,
} from '../../app/controls/fontControls';
import type { Color } from '../../app/controls/units';
import { indent, setAlignment, setTextStyle } from '../editor/operations';
import {
  applyRunPatch,
  changeCaseCommand,
  clearFormattingCommand,
  toggleVerticalAlign,
  type CaseMode,
} from '../styles/directFormatting';
import { plainTextSlice } from '../features/features';
import { styleById } from '../styles/resolve';
import { previewStyle } from '../styles/styleCss';
import { galleryStyles, styleDisplayName } from '../styles/styleLists';
import type { RibbonTab, TabContext } from '../features/ribbonLayout';
import { RibbonGallery, type GalleryItem } from '../../app/controls/RibbonGallery';
import { insertTable } from '../table/actions';
import { PictureButton, ShapesMenu, TextBoxMenu } from '../pictures/insertControls';
import { ListGallery } from '../lists/ListGalleries';
import { applyStyle } from '../styleDialogs/applyStyle';
import { styleMenu } from '../styleDialogs/styleMenu';
import { MoreStyles } from '../styleDialogs/MoreStyles';
import { TableSizePicker } from '../table/TableSizePicker';
import {
  FormatPainterButton,
  LineSpacingMenu,
  ParagraphBordersMenu,
  ParagraphShadingButton,
  TextEffectsMenu,
} from './formatControls';
import { insertNote } from '../refs/notes';
import { SymbolGallery } from '../refs/SymbolGallery';
import { fieldMenu, pageNumberMenu, type InsertMenuContext } from '../refs/quickFields';
import type { WriteFeatures } from '../features/features';

/** How many quick styles the Home tab shows inline. */
const GALLERY_INLINE = 6;

export const highlightColors: [string, string][] = [
  ['yellow', 'FFFF00'],
  ['brightGreen', '00FF00'],
  ['turquoise', '00FFFF'],
  ['pink', 'FF00FF'],
  ['blue', '0000FF'],
  ['red', 'FF0000'],
  ['darkBlue', '000080'],
  ['teal', '008080'],
  ['green', '008000'],
  ['violet', '800080'],
  ['darkRed', '800000'],
  ['darkYellow', '808000'],
  ['gray50', '808080'],
  ['gray25', 'C0C0C0'],
  ['black', '000000'],
];

const caseModes: CaseMode[] = ['sentence', 'lower', 'upper', 'capitalize', 'toggle'];

export { applyRunPatch } from '../styles/directFormatting';

export type { TabContext } from '../features/ribbonLayout';

/** Runs an editor operation on the focused editor view. */
function onView(editor: Editor, op: (view: Editor['view']) => unknown): void {
  editor.commands.focus();
  op(editor.view);
}

function runCommand(ctx: TabContext, command: ReturnType<typeof clearFormattingCommand>) {
  if (command) void ctx.controller.run(command);
}

export function homeTab(ctx: TabContext): RibbonTab {
  const { t, editor, snapshot: s } = ctx;
  const highlight =
    typeof s.props.highlight === 'object' && s.props.highlight
      ? String((s.props.highlight as { value?: unknown }).value ?? '').toUpperCase()
      : '';
  const setHighlight = (hex: string | null) =>
    applyRunPatch(editor, { highlight: hex ? { kind: 'rgb', value: hex } : null });
  const highlightMenu: MenuEntry[] = [
    {
      id: 'none',
      label: t('write.noColor'),
      onSelect: () => {
        ctx.setLastHighlight(null);
        setHighlight(null);
      },
    },
    ...highlightColors.map(([name, hex]) => ({
      id: hex,
      label: t('write.color.' + name),
      checked: highlight === hex,
      onSelect: () => {
        ctx.setLastHighlight(hex);
        setHighlight(hex);
      },
    })),
  ];
  const align = (value: string, key: string, icon: string, shortcut: string) => (
    <ToggleIconButton
      key={value}
      label={t(key)}
      icon={icon}
      shortcut={shortcut}
      pressed={s.align === value}
      onClick={() => onView(editor, (v) => setAlignment(v, value))}
    />
  );
  const galleryProps = { editor, controller: ctx.controller, openDialog: ctx.openDialog };
  const usage = new Map(s.used.map((id) => [id, 1]));
  const quickStyles = galleryStyles(ctx.sheet, usage);
  const gallery = quickStyles.slice(0, GALLERY_INLINE);
  // A run in a linked style's character twin shows the linked style chosen.
  const twin = s.charStyle ? styleById(ctx.sheet, s.charStyle)?.link : undefined;
  const chosen =
    (twin && gallery.some((g) => g.id === twin) ? twin : null) ?? s.charStyle ?? s.style;
  const styleTarget = { editor, controller: ctx.controller, ui: ctx.ui, sheet: ctx.sheet };
  const galleryMenu = (id: string) => {
    const style = styleById(ctx.sheet, id);
    return style ? styleMenu({ ...styleTarget, t }, style, 'gallery') : [];
  };
  const galleryItems: GalleryItem[] = quickStyles.map((style) => ({
    id: style.id,
    label: styleDisplayName(style, t),
    preview: (
      <span
        className="fny-gallery-preview"
        style={{ ...previewStyle(ctx.sheet, style.id), fontSize: '12px' }}
      >
        AaBbCc
      </span>
    ),
  }));
  return {
    id: 'home',
    label: t('tab.home'),
    toolbarLabel: t('fmt.toolbar'),
    groups: [
      {
        label: t('group.undo'),
        items: [
          <ButtonStack key="u">
            <RibbonButton
              label={t('group.undo')}
              icon="undo"
              shortcut="Mod+Z"
              disabled={!ctx.canUndo}
              onClick={() => void ctx.controller.undo()}
            />
            <RibbonButton
              label={t('cmd.redo')}
              icon="redo"
              shortcut="Mod+Y"
              disabled={!ctx.canRedo}
              onClick={() => void ctx.controller.redo()}
            />
          </ButtonStack>,
        ],
      },
      {
        label: t('group.clipboard'),
        items: [
          <RibbonButton
            key="paste"
            size="large"
            label={t('cmd.paste')}
            icon="paste"
            shortcut="Mod+V"
            onClick={() => {
              void navigator.clipboard
                .readText()
                .then((text) => {
                  if (!text) return;
                  editor.commands.focus();
                  const { state } = editor;
                  editor.view.dispatch(
                    state.tr.replaceSelection(plainTextSlice(text, state.selection.$from)),
                  );
                })
                .catch(() => ctx.controller.pushError(new Error(t('write.pasteNeedsClipboard'))));
            }}
          />,
          <ButtonStack key="cc">
            <RibbonButton
              label={t('cmd.cut')}
              icon="cut"
              showLabel
              shortcut="Mod+X"
              onClick={() => onView(editor, () => document.execCommand('cut'))}
            />
            <RibbonButton
              label={t('cmd.copy')}
              icon="copy"
              showLabel
              shortcut="Mod+C"
              onClick={() => onView(editor, () => document.execCommand('copy'))}
            />
            <FormatPainterButton {...ctx} />
          </ButtonStack>,
        ],
      },
      {
        label: t('group.font'),
        items: [
          <ButtonStack key="font">
            <ButtonRow>
              <FontFamilySelect
                value={s.fontBox.font}
                onChange={({ font }, toDocument) =>
                  toDocument ? applyRunPatch(editor, font) : setTextStyle(editor.view, font)
                }
              />
              <FontSizeBox
                size={s.fontBox.size}
                onCommit={(size) => applyRunPatch(editor, { size })}
              />
              <RibbonButton
                label={t('write.clearFormatting')}
                tooltip={t('write.clearAllFormatting')}
                icon="clearFormat"
                onClick={() => {
                  editor.commands.focus();
                  if (s.empty) editor.view.dispatch(editor.state.tr.setStoredMarks([]));
                  runCommand(ctx, clearFormattingCommand(editor.state, true));
                }}
              />
              <DropdownButton
                label={t('write.changeCase')}
                icon="changeCase"
                menu={caseModes.map((mode) => ({
                  id: mode,
                  label: t('write.case.' + mode),
                  onSelect: () => runCommand(ctx, changeCaseCommand(editor.state, mode)),
                }))}
              />
              <TextEffectsMenu {...ctx} />
              <RibbonButton
                label={t('write.fontDialog')}
                tooltip={t('write.fontDialogTip')}
                icon="fontDialog"
                shortcut="Mod+D"
                onClick={() => ctx.openDialog('font')}
              />
            </ButtonRow>
            <ButtonRow>
              <FormatToggles
                value={s.resolved}
                onChange={({ font }) => applyRunPatch(editor, font, ctx.sheet)}
              />
              <ToggleIconButton
                label={t('write.subscript')}
                icon="subscript"
                shortcut="Mod+="
                pressed={s.subscript}
                onClick={() => toggleVerticalAlign(editor, 'subscript')}
              />
              <ToggleIconButton
                label={t('write.superscript')}
                icon="superscript"
                shortcut="Mod+Shift+="
                pressed={s.superscript}
                onClick={() => toggleVerticalAlign(editor, 'superscript')}
              />
              <SplitButton
                label={t('write.highlight')}
                icon="highlight"
                onClick={() => setHighlight(ctx.lastHighlight)}
                menu={highlightMenu}
              />
              <ColorButton
                label={t('write.fontColor')}
                kind="text"
                testId="font-color"
                value={(s.props.color as Color | undefined) ?? null}
                onSelect={(color) => applyRunPatch(editor, { color })}
              />
            </ButtonRow>
          </ButtonStack>,
        ],
      },
      {
        label: t('group.paragraph'),
        items: [
          <ButtonStack key="para">
            <ButtonRow>
              <ListButtons
                bullet={s.bullet}
                ordered={s.ordered}
                onToggle={(kind) =>
                  editor
                    .chain()
                    .focus()
                    [kind === 'bullet' ? 'toggleBulletList' : 'toggleOrderedList']()
                    .run()
                }
                onIndent={(direction) => onView(editor, (v) => indent(v, direction))}
                bulletGallery={<ListGallery kind="bullet" {...galleryProps} />}
                numberGallery={<ListGallery kind="numbering" {...galleryProps} />}
              />
              <ListGallery kind="multilevel" {...galleryProps} />
              <RibbonButton
                label={t('write.paragraphSettings')}
                tooltip={t('write.paragraphSettingsTip')}
                icon="paragraph"
                onClick={() => ctx.openDialog('paragraph')}
              />
            </ButtonRow>
            <ButtonRow>
              {align('left', 'fmt.alignLeft', 'alignLeft', 'Mod+L')}
              {align('center', 'fmt.alignCenter', 'alignCenter', 'Mod+E')}
              {align('right', 'fmt.alignRight', 'alignRight', 'Mod+R')}
              {align('justify', 'write.justify', 'alignJustify', 'Mod+J')}
              <LineSpacingMenu {...ctx} />
              <ParagraphShadingButton {...ctx} />
              <ParagraphBordersMenu {...ctx} />
              <RibbonButton
                label={t('write.tabsDots')}
                tooltip={t('write.tabsTip')}
                icon="tabs"
                onClick={() => ctx.openDialog('tabs')}
              />
            </ButtonRow>
          </ButtonStack>,
        ],
      },
      {
        label: t('write.styles'),
        items: [
          gallery.length > 0 && (
            <RibbonGallery
              key="gallery"
              label={t('write.paragraphStyles')}
              icon="styles"
              items={galleryItems.slice(0, GALLERY_INLINE)}
              selected={chosen}
              onSelect={(id) => applyStyle(styleTarget, id)}
              itemMenu={galleryMenu}
            />
          ),
          <ButtonStack key="styleTools">
            <DropdownButton
              label={t('write.moreStyles')}
              icon="styles"
              testId="more-styles"
              menu={(close) => (
                <MoreStyles
                  label={t('write.paragraphStyles')}
                  items={galleryItems}
                  selected={chosen}
                  onClose={close}
                  onSelect={(id) => applyStyle(styleTarget, id)}
                  itemMenu={galleryMenu}
                  entries={[
                    {
                      id: 'create',
                      label: t('write.styles.createDots'),
                      onSelect: () => ctx.ui.set({ styleDialog: { mode: 'create' } }),
                    },
                    {
                      id: 'clear',
                      label: t('write.clearAllFormatting'),
                      onSelect: () => runCommand(ctx, clearFormattingCommand(editor.state, true)),
                    },
                    {
                      id: 'apply',
                      label: t('write.styles.applyStylesDots'),
                      shortcut: 'Mod+Shift+S',
                      onSelect: () => ctx.ui.set({ applyStyles: true }),
                    },
                  ]}
                />
              )}
            />
            <ToggleIconButton
              label={t('write.styles.pane')}
              icon="paragraph"
              shortcut="Mod+Alt+Shift+S"
              pressed={ctx.ui.getState().stylesPane}
              onClick={() => ctx.ui.set({ stylesPane: !ctx.ui.getState().stylesPane })}
            />
          </ButtonStack>,
        ],
      },
      {
        label: t('group.editing'),
        collapsePriority: 1,
        items: [
          <ButtonStack key="edit">
            <RibbonButton
              label={t('cmd.findReplace')}
              icon="find"
              showLabel
              shortcut="Mod+F"
              onClick={() => ctx.openFind(false)}
            />
            <RibbonButton
              label={t('cmd.replace')}
              icon="replace"
              showLabel
              shortcut="Mod+H"
              onClick={() => ctx.openFind(true)}
            />
          </ButtonStack>,
        ],
      },
    ],
  };
}

export function insertTab(ctx: TabContext, features: WriteFeatures): RibbonTab {
  const { t, editor } = ctx;
  const menus: InsertMenuContext = {
    t,
    view: editor.view,
    controller: ctx.controller,
    fieldContext: () => features.fieldContext(),
    language: localizer.current,
    openDialog: ctx.openDialog,
  };
  const large = (
    key: string,
    icon: string,
    extra: { shortcut?: string; onClick?: () => void } = {},
  ) => (
    <RibbonButton
      key={key}
      size="large"
      label={t(key)}
      icon={icon}
      disabled={!extra.onClick}
      {...extra}
    />
  );
  return {
    id: 'insert',
    label: t('tab.insert'),
    groups: [
      {
        label: t('write.tables'),
        items: [
          <DropdownButton
            key="table"
            size="large"
            label={t('write.table')}
            icon="table"
            testId="insert-table"
            menu={(close) => (
              <div>
                <TableSizePicker
                  onPick={(rows, cols) => {
                    close();
                    void insertTable(editor, ctx.controller, rows, cols);
                  }}
                />
                <button
                  type="button"
                  className="fny-menu-item"
                  onClick={() => {
                    close();
                    ctx.openDialog('textToTable');
                  }}
                >
                  {t('write.w5.textToTableDots')}
                </button>
              </div>
            )}
          />,
        ],
      },
      {
        label: t('write.illustrations'),
        items: [
          <PictureButton key="picture" t={t} editor={editor} controller={ctx.controller} />,
          <ShapesMenu key="shapes" t={t} editor={editor} controller={ctx.controller} />,
          <TextBoxMenu key="textBox" t={t} editor={editor} controller={ctx.controller} />,
        ],
      },
      {
        label: t('write.links'),
        items: [
          large('write.link.button', 'link', {
            shortcut: 'Mod+K',
            onClick: () => ctx.openDialog('link'),
          }),
          <ButtonStack key="lk">
            <RibbonButton
              label={t('write.bookmark.button')}
              icon="bookmark"
              showLabel
              onClick={() => ctx.openDialog('bookmark')}
            />
            <RibbonButton
              label={t('write.xref.button')}
              icon="crossRef"
              showLabel
              onClick={() => ctx.openDialog('crossRef')}
            />
          </ButtonStack>,
        ],
      },
      {
        label: t('write.headerFooter'),
        items: [
          large('print.header', 'header', {
            onClick: () => ctx.openDialog('headerFooter', 'header'),
          }),
          large('print.footer', 'footer', {
            onClick: () => ctx.openDialog('headerFooter', 'footer'),
          }),
          <DropdownButton
            key="pageNumber"
            size="large"
            label={t('write.pageNumber')}
            icon="pageNumber"
            testId="page-number-menu"
            menu={pageNumberMenu(menus)}
          />,
        ],
      },
      {
        label: t('write.text'),
        items: [
          <DropdownButton
            key="field"
            size="large"
            label={t('write.field')}
            icon="field"
            testId="field-menu"
            menu={fieldMenu(menus)}
          />,
          large('write.dateTime.button', 'dateTime', { onClick: () => ctx.openDialog('dateTime') }),
        ],
      },
      {
        label: t('write.symbols'),
        items: [
          <SymbolGallery key="symbol" editor={editor} ui={ctx.ui} openDialog={ctx.openDialog} />,
        ],
      },
      {
        label: t('write.footnotes'),
        items: [
          large('write.insertFootnote', 'footnote', {
            shortcut: 'Mod+Alt+F',
            onClick: () => void insertNote(editor.view, ctx.controller, 'foot'),
          }),
          large('write.insertEndnote', 'endnote', {
            shortcut: 'Mod+Alt+D',
            onClick: () => void insertNote(editor.view, ctx.controller, 'end'),
          }),
        ],
      },
      {
        label: t('write.breaks'),
        items: [
          large('write.pageBreak', 'pageBreak', {
            onClick: () => editor.chain().focus().insertContent({ type: 'pageBreak' }).run(),
          }),
          large('write.lineBreak', 'lineBreak', {
            shortcut: 'Shift+Enter',
            onClick: () => editor.chain().focus().setHardBreak().run(),
          }),
        ],
      },
    ],
  };
}
