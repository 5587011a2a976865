/*
 * Checks the commands that apply, add, change and delete styles, and the helpers behind them that
 * add built-in styles on demand and compute property differences. Tests build a document, load it
 * into a DocState and mostly run commands through expect_undoable, then read the sheet and the
 * paragraphs left by the applied command. Refusals go through expect_refused, with library errors
 * turned into text by style_error_text. The helper tests work on the Document directly. marked
 * ties the two sides together: it tells whether a style change caused a given block to be sent
 * again.
 */
#include "fennory/write/engine.hpp"
#include "handlers/style.hpp"
#include "support/fixtures.hpp"
#include "support/harness.hpp"

#include <algorithm>
#include <gtest/gtest.h>

namespace fennory::write {
namespace {

using namespace fixtures;
using model::Paragraph;
using model::Style;
using model::StyleKind;

// Takes a position in the body, not a block id. std::get throws if the block there is a table,
// which fails the test.
const Paragraph& body_paragraph(const DocState& state, std::size_t index) {
    return std::get<Paragraph>(state.document.body[index]);
}

// The pointer leads into the sheet held by state, so look the style up again after a command and
// do not keep the old pointer.
const Style* style_of(const DocState& state, std::string_view id) {
    return model::find_style(state.document.styles, id);
}

// The result is dereferenced unchecked, so the document must have a default paragraph style.
std::string normal_id(const DocState& state) {
    return model::default_style_of_kind(state.document.styles, StyleKind::paragraph)->id;
}

// The name differs from the id, so "Plain" is called "Plain name" and a test can run into a
// duplicate id without the name being the cause. The style is marked custom because the tests also
// delete it.
Style custom_paragraph_style(std::string id) {
    Style style = model::new_style(id, id + " name", StyleKind::paragraph);
    style.custom = true;
    return style;
}

bool marked(const Applied& applied, std::uint64_t id) {
    // The ids are held in a variable because the iterator found is compared with the end of the
    // same list.
    const auto sent = sent_ids(applied.patch);
    return std::ranges::find(sent, id) != sent.end();
}

TEST(ParagraphProps, MergeEachParagraphOnceAndAutoShadingClears) {
    model::Paragraph shaded = text_paragraph(1, "one");
    shaded.props.shading = core::Color{core::Rgb{.red = 1, .green = 2, .blue = 3}};
    shaded.props.alignment = model::ParagraphAlignment::right;
    DocState state = load(document_with({shaded, text_paragraph(2, "two")}));
    model::ParagraphProperties patch;
    // An automatic colour as shading means "no shading" here: it removes the stored colour and is
    // not stored itself.
    patch.shading = core::Color{core::AutoColor{}};
    patch.keepNext = true;
    // Block 1 is listed twice, but the inverse must hold two items, not three. A second item for
    // block 1 would record the already changed properties, and undo could bring those back.
    const auto applied =
        expect_undoable(state, SetParagraphProps{.blocks = {1, 2, 1}, .patch = patch});
    ASSERT_TRUE(applied);
    EXPECT_EQ(std::get<RestoreParagraphProps>(applied->inverse).items.size(), 2u);
    EXPECT_FALSE(body_paragraph(state, 0).props.shading);
    EXPECT_EQ(body_paragraph(state, 0).props.alignment, model::ParagraphAlignment::right);
    EXPECT_EQ(body_paragraph(state, 1).props.keepNext, true);
    // An empty block list is accepted and gives an empty inverse, so callers need not treat it as
    // a special case.
    const auto nothing = expect_undoable(state, SetParagraphProps{.blocks = {}, .patch = patch});
    ASSERT_TRUE(nothing);
    EXPECT_EQ(nothing->inverse, WriteCommand(RestoreParagraphProps{}));
    // Block 1 is valid, but the unknown block 9 refuses the whole command, so block 1 must stay as
    // it was.
    expect_refused(state, SetParagraphProps{.blocks = {1, 9}, .patch = patch}, "unknown block 9");
}

TEST(SetStyle, StoresTheStyleOrNoneForTheDefault) {
    model::Paragraph indented = text_paragraph(1, "one");
    indented.props.indent = model::Indent{.left = 720};
    DocState state = load(document_with({indented, text_paragraph(2, "two")}));
    // Applying a style leaves direct formatting in place: paragraph 1 has the same indent of 720
    // before and after.
    ASSERT_TRUE(expect_undoable(state, SetStyle{.blocks = {1, 2}, .style = "Heading1"}));
    EXPECT_EQ(body_paragraph(state, 0).props.style, "Heading1");
    EXPECT_EQ(body_paragraph(state, 0).props.indent, indented.props.indent);
    // The default style is stored as no style at all, so the paragraph follows along if another
    // style becomes the default.
    ASSERT_TRUE(expect_undoable(state, SetStyle{.blocks = {1}, .style = normal_id(state)}));
    EXPECT_FALSE(body_paragraph(state, 0).props.style);
    // "Strong" is in the sheet but is a character style, and it gets the same message as an id
    // that is not there.
    expect_refused(state, SetStyle{.blocks = {1}, .style = "Strong"},
                   "unknown paragraph style \"Strong\"");
    expect_refused(state, SetStyle{.blocks = {1}, .style = "Nope"},
                   "unknown paragraph style \"Nope\"");
    expect_refused(state, SetStyle{.blocks = {10}, .style = "Heading1"}, "unknown block 10");
}

TEST(StyleCommands, EditTheSheetAndUndoWithACopy) {
    DocState state = load(document_with({text_paragraph(1, "text")}));
    Style quote = model::new_style("MyQuote", "My Quote", StyleKind::linked);
    quote.run.italic = true;
    quote.custom = true;
    // A linked style without a link gets a character partner made for it: the id gains "Char", the
    // name " Char", the run properties are copied, and the two styles name each other.
    ASSERT_TRUE(expect_undoable(state, AddStyle{.style = quote}));
    const Style* partner = style_of(state, "MyQuoteChar");
    ASSERT_TRUE(partner);
    EXPECT_EQ(partner->name, "My Quote Char");
    EXPECT_EQ(partner->kind, StyleKind::character);
    EXPECT_EQ(partner->link, "MyQuote");
    EXPECT_EQ(partner->run.italic, true);
    EXPECT_EQ(partner->basedOn, "DefaultParagraphFont");
    EXPECT_EQ(style_of(state, "MyQuote")->link, "MyQuoteChar");

    // A plain paragraph style has no character side, so no partner may appear.
    Style plain = custom_paragraph_style("Plain");
    ASSERT_TRUE(expect_undoable(state, AddStyle{.style = plain}));
    EXPECT_FALSE(style_of(state, "PlainChar"));

    Style linked_to_existing = model::new_style("Linked2", "Linked two", StyleKind::linked);
    // The link is already set to a style in the sheet, so only Linked2 is added: the count rises
    // by one and not by two.
    linked_to_existing.link = "Strong";
    const std::size_t count = state.document.styles.styles.size();
    ASSERT_TRUE(expect_undoable(state, AddStyle{.style = linked_to_existing}));
    EXPECT_EQ(state.document.styles.styles.size(), count + 1);
    EXPECT_EQ(style_of(state, "Linked2")->link, "Strong");

    // Only the name changes. The id stays, and with it every reference from paragraphs and other
    // styles.
    ASSERT_TRUE(expect_undoable(state, RenameStyle{.id = "Plain", .name = "Renamed"}));
    EXPECT_EQ(style_of(state, "Plain")->name, "Renamed");

    model::ParagraphProperties defaults;
    // Document defaults lie beneath the styles and cannot name one themselves, so this member must
    // be dropped while the alignment is kept.
    defaults.style = "Heading1";
    defaults.alignment = model::ParagraphAlignment::center;
    ASSERT_TRUE(expect_undoable(
        state, SetStyleDefaults{.run = model::RunProperties{.size = 2400}, .paragraph = defaults}));
    EXPECT_EQ(state.document.styles.defaults.run.size, 2400u);
    EXPECT_FALSE(state.document.styles.defaults.paragraph.style);
    EXPECT_EQ(state.document.styles.defaults.paragraph.alignment,
              model::ParagraphAlignment::center);
}

TEST(StyleCommands, RefusalsChangeNothing) {
    model::Document document = document_with({text_paragraph(1, "text")});
    document.styles.styles.push_back(custom_paragraph_style("Plain"));
    // The expected text is an owning string, because several cases join it from temporaries that a
    // string_view would outlive.
    struct Case {
        std::string_view name;
        WriteCommand command;
        std::string text;
    };
    // The name clash is with a style already in the sheet, reached by a rename and not by an add.
    // For the last case, "text" has four characters, so offset 4 is still a valid point and 5 is
    // the first that is not.
    const Case cases[] = {
        {"a name in use", RenameStyle{.id = "Plain", .name = "heading 1"},
         "invalid command: " +
             model::style_error_text(model::style_error::DuplicateName{"heading 1"})},
        {"an unknown style to update", UpdateStyle{.id = "Nope", .patch = {}},
         "unknown paragraph style \"Nope\""},
        {"an id in use", AddStyle{.style = custom_paragraph_style("Plain")},
         "invalid command: " + model::style_error_text(model::style_error::DuplicateId{"Plain"})},
        {"an unknown default", SetDefaultStyle{.kind = StyleKind::paragraph, .id = "Nope"},
         "unknown paragraph style \"Nope\""},
        {"a table style from the selection",
         UpdateStyleFromSelection{.id = "TableGrid", .block = 1, .offset = 0},
         "unknown paragraph style \"TableGrid\""},
        {"a point past the end",
         UpdateStyleFromSelection{.id = "Heading1", .block = 1, .offset = 5},
         "offset 5..5 out of range 0..=4 in block 1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DocState state = load(document);
        expect_refused(state, c.command, c.text);
    }
}

TEST(StyleCommands, UsersOfAChangedStyleAreSentAgain) {
    model::Paragraph heading = text_paragraph(1, "heading");
    heading.props.style = "Heading1";
    model::Paragraph derived = text_paragraph(2, "derived");
    derived.props.style = "Derived";
    model::Document document = document_with({heading, derived, text_paragraph(3, "plain")});
    Style based = custom_paragraph_style("Derived");
    // Paragraph 2 reaches Heading1 only through this base, which tests that a change is followed
    // down the chain of styles.
    based.basedOn = "Heading1";
    document.styles.styles.push_back(based);
    DocState state = load(document);
    model::StylePatch patch;
    patch.run = model::RunProperties{.italic = true};
    const auto updated = expect_undoable(state, UpdateStyle{.id = "Heading1", .patch = patch});
    ASSERT_TRUE(updated);
    // 1 names the changed style and 2 names one based on it, so both may look different now. 3
    // names no style and must not be sent.
    EXPECT_TRUE(marked(*updated, 1));
    EXPECT_TRUE(marked(*updated, 2));
    EXPECT_FALSE(marked(*updated, 3));
    const auto defaulted =
        expect_undoable(state, SetDefaultStyle{.kind = StyleKind::paragraph, .id = "Derived"});
    ASSERT_TRUE(defaulted);
    EXPECT_TRUE(marked(*defaulted, 2));
    // Paragraph 3 names no style, so it takes its look from the default and has to be sent when
    // the default changes.
    EXPECT_TRUE(marked(*defaulted, 3));
}

TEST(StylesOnDemand, AddOnlyWhatIsMissingWithParentsOfTheirOwnKind) {
    model::Document document = document_with({text_paragraph(1, "text")});
    // The sheet is thinned out first so that the calls below have something to add. The default
    // character style goes too, which leaves Strong without its usual parent.
    std::erase_if(document.styles.styles, [](const Style& s) {
        return s.id == "DefaultParagraphFont" || s.id == "Strong" || s.id == "Quote" ||
               s.id == "Caption" || s.id.starts_with("TOC");
    });
    // A TOC2 of the document's own, with an alignment to recognise it by: the later call for nine
    // levels must leave it alone.
    Style toc2 = custom_paragraph_style("TOC2");
    toc2.paragraph.alignment = model::ParagraphAlignment::right;
    document.styles.styles.push_back(toc2);

    ensure_builtin_style(document, "Strong");
    // Read before the next ensure call, which may add to the list and move its elements.
    const Style* strong = model::find_style(document.styles, "Strong");
    ASSERT_TRUE(strong);
    // A character style is never based on a paragraph style.
    const Style* character_default =
        model::default_style_of_kind(document.styles, StyleKind::character);
    EXPECT_EQ(strong->basedOn,
              character_default ? std::optional(character_default->id) : std::nullopt);

    ensure_builtin_style(document, "Caption");
    ASSERT_TRUE(model::find_style(document.styles, "Caption"));
    // Neither an id outside the catalogue nor a style that is already there may change the sheet,
    // so the count is taken once and checked after both calls.
    const std::size_t count = document.styles.styles.size();
    ensure_builtin_style(document, "NotInTheCatalogue");
    ensure_builtin_style(document, "Caption");
    EXPECT_EQ(document.styles.styles.size(), count);

    ensure_toc_styles(document, 9);
    EXPECT_EQ(model::find_style(document.styles, "TOC2")->paragraph, toc2.paragraph);
    // The indent grows with the level: none at TOC1 and 1760 at TOC9, which over the eight levels
    // between them is 220 a level.
    EXPECT_FALSE(model::find_style(document.styles, "TOC1")->paragraph.indent);
    EXPECT_EQ(model::find_style(document.styles, "TOC9")->paragraph.indent->left, 1760);
    const Style* heading = model::find_style(document.styles, "TOCHeading");
    ASSERT_TRUE(heading);
    // The heading of a table of contents takes the look of Heading1 as resolved values and without
    // naming the style.
    EXPECT_FALSE(heading->paragraph.style);
    EXPECT_EQ(heading->run, model::resolve_style_run_properties(document.styles, "Heading1"));

    // The flag selects endnotes over footnotes, and the id returned is that of the text style,
    // although the reference style is added as well.
    EXPECT_EQ(ensure_note_styles(document, true), "EndnoteText");
    EXPECT_EQ(model::find_style(document.styles, "EndnoteReference")->run.verticalAlign,
              model::RunVerticalAlign::superscript);
    ensure_comment_styles(document);
    EXPECT_EQ(model::find_style(document.styles, "CommentReference")->run.size, 800u);
    EXPECT_EQ(model::find_style(document.styles, "CommentText")->basedOn,
              model::default_style_of_kind(document.styles, StyleKind::paragraph)->id);
}

TEST(PropertyDifference, GivesWhatMustBeLaidOver) {
    model::ParagraphProperties hanging;
    hanging.indent = model::Indent{.hanging = 360};
    model::ParagraphProperties first_line;
    first_line.indent = model::Indent{.firstLine = 360};
    // The first argument is the look wanted, the second what is already there. A hanging indent
    // replaces a first-line one, so it is enough alone.
    EXPECT_EQ(paragraph_properties_difference(hanging, first_line).indent,
              (model::Indent{.hanging = 360}));
    // Here nothing is wanted but a first-line indent is there, so an explicit 0 is needed to
    // cancel it.
    EXPECT_EQ(paragraph_properties_difference({}, first_line).indent,
              (model::Indent{.firstLine = 0}));
    model::ParagraphProperties kept;
    kept.keepLines = true;
    kept.widowControl = true;
    kept.spacing = model::Spacing{.before = 120};
    model::ParagraphProperties spaced;
    spaced.spacing = model::Spacing{.after = 200, .line = model::LineExact{.height = 300}};
    // Before 120 is wanted and given. After 200 and the exact line height come only from the
    // second argument, so they are cancelled with 0 and a single line. The two flags are left out
    // of the difference although they are wanted.
    const auto difference = paragraph_properties_difference(kept, spaced);
    EXPECT_FALSE(difference.keepLines);
    EXPECT_FALSE(difference.widowControl);
    EXPECT_EQ(
        difference.spacing,
        (model::Spacing{.before = 120, .after = 0, .line = model::LineMultiple{.factor = 1.0}}));
    // The equal size drops out and bold remains. Italic, set only on the second side, is not
    // cancelled by an explicit false.
    EXPECT_EQ(run_properties_difference(model::RunProperties{.size = 20, .bold = true},
                                        model::RunProperties{.size = 20, .italic = true}),
              (model::RunProperties{.bold = true}));
}

TEST(UpdateStyleFromSelection, MovesTheLookIntoTheStyle) {
    model::Paragraph source =
        paragraph(1, {run("plain "), run("slanted", model::RunProperties{.italic = true})});
    source.props.indent = model::Indent{.left = 720};
    source.props.keepLines = true;
    source.props.numbering = model::NumberingRef{.numId = 0, .level = 0};
    DocState state = load(document_with({source, text_paragraph(2, "other")}));
    // "plain " is six characters long, so offset 8 lies in "slanted", two characters in, and the
    // italic of that run goes into Heading1.
    const auto applied =
        expect_undoable(state, UpdateStyleFromSelection{.id = "Heading1", .block = 1, .offset = 8});
    ASSERT_TRUE(applied);
    const Style* heading = style_of(state, "Heading1");
    EXPECT_EQ(heading->run.italic, true);
    EXPECT_EQ(heading->paragraph.indent->left, 720);
    const Paragraph& result = body_paragraph(state, 0);
    EXPECT_EQ(result.props.style, "Heading1");
    // The indent now comes from the style, so the paragraph must not keep its own copy, which
    // would hide later changes to the style.
    EXPECT_FALSE(result.props.indent);
    // Members the style never takes stay on the paragraph.
    EXPECT_EQ(result.props.keepLines, true);
    EXPECT_EQ(result.props.numbering, source.props.numbering);
    const auto& runs = result.inlines;
    ASSERT_FALSE(runs.empty());
    // The italic has moved into the style, so neither run may still carry it as direct formatting.
    for (const auto& item : runs)
        EXPECT_FALSE(std::get<model::Run>(item).props.italic);
    // The command changes the sheet as well as the paragraph, so its undo consists of several
    // commands.
    EXPECT_TRUE(std::holds_alternative<Compound>(applied->inverse));
}

TEST(UpdateStyleFromSelection, TheDefaultStyleLeavesNoReference) {
    model::Paragraph paragraph = text_paragraph(1, "text");
    paragraph.props.alignment = model::ParagraphAlignment::center;
    DocState state = load(document_with({paragraph}));
    const std::string normal = normal_id(state);
    // Offset 4 is the end of "text", which still counts as a point in the paragraph.
    ASSERT_TRUE(
        expect_undoable(state, UpdateStyleFromSelection{.id = normal, .block = 1, .offset = 4}));
    EXPECT_FALSE(body_paragraph(state, 0).props.style);
    EXPECT_FALSE(body_paragraph(state, 0).props.alignment);
    EXPECT_EQ(style_of(state, normal)->paragraph.alignment, model::ParagraphAlignment::center);
}

TEST(UpdateStyleFromSelection, ACharacterStyleTakesMatchingRuns) {
    DocState state = load(
        document_with({paragraph(1, {run("big", model::RunProperties{.size = 4000}), run(" small"),
                                     run("big", model::RunProperties{.size = 4000})})}));
    // Offset 1 lies in the first "big". Its size of 4000 becomes part of Strong, and the run after
    // " small" is matched because it looks the same.
    ASSERT_TRUE(
        expect_undoable(state, UpdateStyleFromSelection{.id = "Strong", .block = 1, .offset = 1}));
    EXPECT_EQ(style_of(state, "Strong")->run.size, 4000u);
    const auto& inlines = body_paragraph(state, 0).inlines;
    for (const auto& item : inlines) {
        const auto& r = std::get<model::Run>(item);
        SCOPED_TRACE(r.text);
        // Compares two truths: a run has the style exactly when its text is "big". The size must
        // be gone from those runs, as Strong supplies it now.
        EXPECT_EQ(r.style == "Strong", r.text == "big");
        EXPECT_FALSE(r.props.size);
    }
}

TEST(DeleteStyle, RestylesEveryUserAndUndoes) {
    // The style is used in three places that have to be reached in different ways: a body
    // paragraph, a table cell and a text box inside paragraph 2.
    model::Paragraph used = text_paragraph(1, "one");
    used.props.style = "Custom";
    model::Paragraph in_cell = text_paragraph(13, "cell");
    in_cell.props.style = "Custom";
    model::Paragraph in_box = text_paragraph(21, "box");
    in_box.props.style = "Custom";
    model::Document document = document_with({
        used,
        table(10, {row(11, {cell(12, {in_cell})})}),
        paragraph(2, {run("box"), text_box(20, {in_box})}),
    });
    document.styles.styles.push_back(custom_paragraph_style("Custom"));
    document.styles.styles.push_back(custom_paragraph_style("Other"));
    struct Case {
        std::string_view name;
        std::optional<std::string> replacement;
        std::optional<std::string> result;
    };
    const std::string normal =
        model::default_style_of_kind(document.styles, StyleKind::paragraph)->id;
    // Three ways of asking for the default all end in no stored style; only a style other than the
    // default is written into the paragraphs.
    const Case cases[] = {
        {"no replacement", std::nullopt, std::nullopt},
        {"an empty replacement", "", std::nullopt},
        {"the default paragraph style", normal, std::nullopt},
        {"another style", "Other", "Other"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DocState state = load(document);
        const auto applied =
            expect_undoable(state, DeleteStyle{.id = "Custom", .replacement = c.replacement});
        ASSERT_TRUE(applied);
        EXPECT_FALSE(style_of(state, "Custom"));
        for (const std::uint64_t id : {1, 13, 21}) {
            SCOPED_TRACE(id);
            EXPECT_EQ(model::find_paragraph(state.document, id)->props.style, c.result);
        }
        EXPECT_TRUE(marked(*applied, 1));
        // A change in a cell may be sent as the whole table or as the paragraph itself, and either
        // will do.
        EXPECT_TRUE(marked(*applied, 10) || marked(*applied, 13));
        // Paragraph 21 sits in a text box, so its change is sent through paragraph 2, which holds
        // the box.
        EXPECT_TRUE(marked(*applied, 2));
    }
}

TEST(DeleteStyle, RefusesBuiltInDefaultAndBadReplacements) {
    model::Document document = document_with({text_paragraph(1, "one")});
    document.styles.styles.push_back(custom_paragraph_style("Custom"));
    Style heading2_custom = custom_paragraph_style("MyHeading");
    // Named like a built-in heading apart from the case of its letters, yet marked custom. It must
    // still be deletable, which the last check proves.
    heading2_custom.name = "HEADING 2";
    document.styles.styles.push_back(heading2_custom);
    const std::string normal =
        model::default_style_of_kind(document.styles, StyleKind::paragraph)->id;
    // The refusal quotes the style's name and not its id, so the name is looked up here.
    const std::string normal_name = model::find_style(document.styles, normal)->name;
    struct Case {
        std::string_view name;
        DeleteStyle command;
        std::string text;
    };
    // A style cannot replace itself, and since it is about to go it is reported as unknown. A
    // replacement of the wrong kind gets an error of its own.
    const Case cases[] = {
        {"unknown", DeleteStyle{.id = "Nope"}, "unknown paragraph style \"Nope\""},
        {"the default", DeleteStyle{.id = normal},
         "invalid command: " +
             model::style_error_text(model::style_error::BuiltinNotDeletable{normal_name})},
        {"a character replacement", DeleteStyle{.id = "Custom", .replacement = "Strong"},
         "invalid command: " + model::style_error_text(
                                   model::style_error::WrongKind{"Strong", StyleKind::paragraph})},
        {"itself as replacement", DeleteStyle{.id = "Custom", .replacement = "Custom"},
         "unknown paragraph style \"Custom\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DocState state = load(document);
        expect_refused(state, c.command, c.text);
    }
    DocState state = load(document);
    EXPECT_TRUE(expect_undoable(state, DeleteStyle{.id = "MyHeading"}));
}

} // namespace
} // namespace fennory::write
