/*
 * Builds a random document from a seed, in two stages that share one generator and one document.
 * The block makers produce the body and, as they go, take ids from the document, add media and
 * notes to it and keep comments aside. finish then adds the sections, which need the completed
 * body, the collected comments and the document-wide records. random_document runs the stages in
 * that order and settles the result. All values come from one sequence of draws, so adding,
 * removing or moving a draw changes the documents that seeds give.
 */
#include "fennory/model/testing/random_document.hpp"

#include "fennory/model/testing/random_records.hpp"

#include <string>
#include <utility>
#include <vector>

namespace fennory::model::fixtures {
namespace {

class DocumentMaker {
public:
    DocumentMaker(std::uint64_t seed, Document& document) : random_(seed), document_(document) {}

    // Makes `count` blocks for a list at the given depth, the body being 0. A body table fills its
    // cells at depth 1, a table in those fills its cells at depth 2, and there only paragraphs are
    // made. Tables of contents appear in the body alone, with a chance of 2 in 100 once the table
    // draw has failed.
    BlockList blocks(std::size_t count, int depth) {
        BlockList out;
        out.reserve(count);
        for (std::size_t i = 0; i < count; ++i) {
            if (depth < 2 && random_.chance(10))
                out.emplace_back(table(depth + 1));
            else if (depth == 0 && random_.chance(2))
                out.emplace_back(toc());
            else
                out.emplace_back(paragraph(depth));
        }
        return out;
    }

    // Media, notes, comments, sections and the document-wide records.
    void finish() {
        // Adds up to two sections. One is stored only when a paragraph is found to end it;
        // otherwise it is dropped and the next attempt uses the same id. The document must already
        // hold its final section, as the insertion below steps back from the end of the list.
        for (std::size_t n = random_.below(3); n > 0; --n) {
            const auto id = static_cast<std::uint32_t>(document_.sections.size() + 100);
            Section section = new_section(id, random_.page_setup());
            section.kind = static_cast<SectionKind>(random_.below(4));
            section.columns = random_.chance(50) ? Columns{} : random_.columns();
            section.titlePage = random_.chance(50);
            for (HeaderFooterSet* set : {&section.headers, &section.footers}) {
                if (random_.chance(50)) set->default_ = plain_story();
                if (random_.chance(30)) set->first = plain_story();
                // Present but empty, which differs from a story left unset and gives settling an
                // empty block list to deal with.
                if (random_.chance(20)) set->even = BlockList{};
            }
            if (random_.chance(50)) section.pageNumberStart = random_.integer<std::uint32_t>();
            if (random_.chance(50)) section.footnoteNumbering = random_.note_numbering();
            if (random_.chance(50)) section.endnoteNumbering = random_.note_numbering();
            // Ends at a body paragraph of its own, after those of the sections before it.
            for (std::size_t i = ended_; i < document_.body.size(); ++i) {
                if (auto* paragraph = std::get_if<Paragraph>(&document_.body[i])) {
                    paragraph->props.sectionEnd = id;
                    // With paragraph, table, paragraph in the body, the first section ends at
                    // index 0 and sets ended_ to 1; the second passes over the table and ends at
                    // index 2. The search never goes back, so the sections are listed in the order
                    // in which they end.
                    ended_ = i + 1;
                    // Before the final section, which runs to the end of the body.
                    document_.sections.insert(document_.sections.end() - 1, std::move(section));
                    break;
                }
            }
        }
        document_.separators = NoteSeparators{.footnote = random_.note_separator(),
                                              .footnoteContinuation = random_.note_separator(),
                                              .endnote = random_.note_separator(),
                                              .endnoteContinuation = random_.note_separator()};
        if (random_.chance(50)) document_.properties = random_.core_properties();
        if (random_.chance(50)) document_.settings = random_.document_settings();
        // Reads the comments before they are moved into the document. Each has a chance of 60 in
        // 100 to get a matching person, so an author missing from the people can occur too.
        for (Comment& comment : comments_) {
            if (random_.chance(60)) {
                document_.people.push_back(Person{
                    .author = comment.author, .providerId = "AD", .userId = comment.author + "@x"});
            }
        }
        document_.comments = std::move(comments_);
    }

private:
    // Blocks, rows, cells and drawings made here all draw from the document's own counter, so none
    // of them share an id.
    std::uint64_t take_id() { return document_.nextBlockId++; }

    // One or two paragraphs with a single unlinked run each. Notes and comments use this instead
    // of paragraph(), so that their content cannot start further notes or comments.
    BlockList plain_story() {
        BlockList story;
        for (std::size_t n = 1 + random_.below(2); n > 0; --n)
            story.emplace_back(Paragraph{.id = take_id(), .inlines = {run(false)}});
        return story;
    }

    // Style and list references name what the document has, or nothing.
    ParagraphProperties paragraph_props() {
        ParagraphProperties props =
            random_.chance(40) ? random_.paragraph_properties() : ParagraphProperties{};
        // The random records fill these three with arbitrary names and numbers. The style is drawn
        // again below, the numbering stays unset, and finish sets sectionEnd where a section ends.
        props.style.reset();
        props.numbering.reset();
        props.sectionEnd.reset();
        if (random_.chance(30)) {
            const auto& styles = document_.styles.styles;
            // Needs at least one style in the sheet, because below(0) gives 0 and would index an
            // empty list. Drawing a style of another kind leaves the paragraph without one.
            const Style& style = styles[random_.below(styles.size())];
            if (style.kind == StyleKind::paragraph) props.style = style.id;
        }
        return props;
    }

    // A link is drawn only when `linked` is set, then with a chance of 10 in 100. Stories and the
    // runs inside bookmark and comment ranges pass false.
    Run run(bool linked) {
        return Run{.props = random_.chance(50) ? random_.run_properties() : RunProperties{},
                   .text = random_.text(20),
                   .style = std::nullopt,
                   .link = linked && random_.chance(10)
                               ? std::optional<Hyperlink>(random_.hyperlink())
                               : std::nullopt};
    }

    // Stores 1 to 40 random bytes under a picture type and returns the media id; the bytes are not
    // an encoded image. Gives 0 when the insertion returns no value.
    std::uint32_t picture() {
        std::vector<std::uint8_t> bytes(1 + random_.below(40));
        for (auto& byte : bytes)
            byte = static_cast<std::uint8_t>(random_.next());
        return core::media_insert(document_.media, random_.chance(50) ? "image/png" : "image/jpeg",
                                  std::move(bytes))
            .value_or(0);
    }

    InlineImage image() {
        return InlineImage{
            .media = picture(),
            .width = random_.integer<std::int64_t>(),
            .height = random_.integer<std::int64_t>(),
            .alt = random_.chance(50) ? std::optional<std::string>(random_.text()) : std::nullopt,
            .name = random_.chance(50) ? std::optional<std::string>(random_.text()) : std::nullopt,
            .anchor = random_.chance(30) ? std::optional<Anchor>(random_.anchor()) : std::nullopt,
            .hidden = random_.chance(10),
            .format = random_.picture_format(),
            .link =
                random_.chance(10) ? std::optional<Hyperlink>(random_.hyperlink()) : std::nullopt,
            .decorative = random_.chance(10)};
    }

    // Common start of all drawings here: made as a shape, then turned into `kind`, so text boxes,
    // groups and pictures vary in the same frame, name and line fields. Text, picture or children
    // are for the caller to add.
    Drawing shape(DrawingKind kind) {
        Drawing drawing =
            new_shape_drawing(take_id(), random_.chance(50) ? "rect" : "ellipse",
                              random_.integer<std::int64_t>(), random_.integer<std::int64_t>());
        drawing.kind = kind;
        if (random_.chance(30)) drawing.anchor = random_.anchor();
        if (random_.chance(30)) drawing.name = random_.text();
        if (random_.chance(30)) drawing.alt = random_.text();
        if (random_.chance(30)) drawing.rotation = random_.finite_double();
        drawing.flipH = random_.chance(20);
        drawing.flipV = random_.chance(20);
        if (random_.chance(30)) drawing.adjust.emplace("adj", random_.integer<std::int64_t>());
        if (random_.chance(10)) drawing.customGeometry = "<a:custGeom/>";
        if (random_.chance(30)) drawing.line = random_.shape_line();
        if (random_.chance(20)) drawing.textColor.reset();
        if (random_.chance(10)) drawing.link = random_.hyperlink();
        drawing.decorative = random_.chance(10);
        drawing.hidden = random_.chance(10);
        return drawing;
    }

    Drawing text_box() {
        Drawing drawing = shape(DrawingKind::textBox);
        DrawingText text{.blocks = {}};
        for (std::size_t n = 1 + random_.below(2); n > 0; --n)
            text.blocks.emplace_back(Paragraph{.id = take_id(), .inlines = {run(true)}});
        if (random_.chance(50)) {
            text.insets =
                Insets{.top = random_.integer<std::int64_t>(), .bottom = 0, .left = 1, .right = 2};
            text.verticalAlign = static_cast<VAlignPos>(random_.below(3));
            text.autofit = static_cast<AutofitMode>(random_.below(2));
            text.wrap = random_.chance(50);
        }
        drawing.text = std::move(text);
        return drawing;
    }

    Drawing drawing() {
        // Shape, text box, and group or canvas each come up one time in three.
        switch (random_.below(3)) {
        case 0:
            return shape(DrawingKind::shape);
        case 1:
            return text_box();
        default:
            break;
        }
        const DrawingKind kind = random_.chance(50) ? DrawingKind::group : DrawingKind::canvas;
        Drawing group = shape(kind);
        for (std::size_t n = 1 + random_.below(3); n > 0; --n) {
            Drawing member = random_.chance(50) ? shape(DrawingKind::shape) : text_box();
            // A picture replaces the member already made, whose ids stay used, so gaps in the ids
            // are normal. This leaves 40 in 100 pictures and 30 each of shapes and text boxes.
            // Members are never groups, so a group nests no further group.
            if (random_.chance(40)) {
                member = shape(DrawingKind::picture);
                member.picture =
                    DrawingPicture{.media = picture(), .format = random_.picture_format()};
            }
            member.x = random_.integer<std::int64_t>();
            member.y = random_.integer<std::int64_t>();
            group.children.push_back(std::move(member));
        }
        return group;
    }

    void add_note(Paragraph& paragraph) {
        // Ids count up from 2 across both kinds: with two notes in the list the next gets 4,
        // whether footnote or endnote. Reference and note are added as a pair with the same id and
        // kind, so neither lacks the other.
        const auto id = static_cast<std::uint32_t>(2 + document_.notes.size());
        const NoteKind kind = random_.chance(50) ? NoteKind::foot : NoteKind::end;
        paragraph.inlines.emplace_back(
            NoteRef{.id = id,
                    .kind = kind,
                    .props = random_.chance(30) ? random_.run_properties() : RunProperties{}});
        document_.notes.push_back(Note{.id = id, .kind = kind, .blocks = plain_story()});
    }

    // Marks a range around one run and keeps the comment in comments_, whose size gives the next
    // id, from 0. The comments reach the document only in finish; without that call the marks
    // would refer to nothing.
    void add_comment(Paragraph& paragraph) {
        const auto id = static_cast<std::uint32_t>(comments_.size());
        paragraph.inlines.emplace_back(CommentStart{.id = id});
        paragraph.inlines.emplace_back(run(false));
        paragraph.inlines.emplace_back(CommentEnd{.id = id});
        Comment comment{.id = id,
                        .author = "author" + std::to_string(random_.below(3)),
                        .initials = random_.chance(50) ? "A" : "",
                        .date = std::nullopt,
                        .content = plain_story(),
                        .parent = std::nullopt,
                        .resolved = random_.chance(20)};
        if (random_.chance(50)) comment.date = "2026-12-19T08:00:00Z";
        comments_.push_back(std::move(comment));
    }

    Paragraph paragraph(int depth) {
        Paragraph paragraph{
            .id = take_id(), .props = paragraph_props(), .inlines = {}, .listLabel = {}};
        for (std::size_t n = random_.below(5); n > 0; --n) {
            // The bounds are cumulative: 65 in 100 are runs, 7 breaks, 8 fields, then 4 each
            // bookmarks, pictures, drawings, notes and comments. In a table cell the last three,
            // picks 88 to 99, add nothing.
            const std::uint64_t pick = random_.below(100);
            if (pick < 65) {
                paragraph.inlines.emplace_back(run(true));
            } else if (pick < 72) {
                paragraph.inlines.emplace_back(static_cast<BreakKind>(random_.below(3)));
            } else if (pick < 80) {
                Field field = random_.field();
                field.props = RunProperties{};
                paragraph.inlines.emplace_back(std::move(field));
            } else if (pick < 84) {
                // One counter serves the whole document, cells included, so ids and names stay
                // distinct, starting with 1 and mark1.
                const auto id = static_cast<std::uint32_t>(++bookmarks_);
                paragraph.inlines.emplace_back(
                    BookmarkStart{.id = id, .name = "mark" + std::to_string(id)});
                paragraph.inlines.emplace_back(run(false));
                paragraph.inlines.emplace_back(BookmarkEnd{.id = id});
            } else if (pick < 88) {
                paragraph.inlines.emplace_back(image());
            } else if (pick < 92 && depth == 0) {
                // Only in the body's own paragraphs, so that nesting stays shallow.
                paragraph.inlines.emplace_back(Box<Drawing>(drawing()));
            } else if (pick < 96 && depth == 0) {
                add_note(paragraph);
            } else if (depth == 0) {
                add_comment(paragraph);
            }
        }
        return paragraph;
    }

    Toc toc() {
        Toc toc{.id = take_id(), .fromLevel = 1, .toLevel = 3};
        if (random_.chance(50)) toc.title = random_.text();
        if (random_.chance(30)) toc.caption = "Figure";
        for (std::size_t n = random_.below(3); n > 0; --n) {
            // The target is any number from 1 to the next unused id. With nextBlockId at 40 it
            // lies in 1 to 40, so it may name a paragraph, another kind of node or, at 40, one not
            // made yet.
            toc.entries.push_back(TocEntry{
                .text = random_.text(),
                .level = static_cast<std::uint8_t>(1 + random_.below(3)),
                .page = random_.chance(50) ? std::optional<std::uint32_t>(random_.below(100))
                                           : std::nullopt,
                .target = 1 + random_.below(document_.nextBlockId)});
        }
        toc.switches.noLinks = random_.chance(30);
        if (random_.chance(30))
            toc.switches.omitPages = std::pair<std::uint8_t, std::uint8_t>{1, 9};
        if (random_.chance(30))
            toc.switches.styles.push_back(TocStyleLevel{.style = "Title", .level = 1});
        return toc;
    }

    Table table(int depth) {
        Table table{.id = take_id(), .props = {}, .rows = {}};
        if (random_.chance(50)) {
            table.props = random_.table_properties();
            // A random style would name nothing in the document, and random widths would seldom
            // match the number of columns chosen below.
            table.props.style.reset();
            table.props.colWidths.clear();
        }
        // One count for all rows, which with spans of 1 and no vertical merges keeps the grid
        // rectangular.
        const std::size_t columns = 1 + random_.below(4);
        for (std::size_t r = 1 + random_.below(4); r > 0; --r) {
            TableRow row{.id = take_id(), .props = random_.row_properties(), .cells = {}};
            for (std::size_t c = 0; c < columns; ++c) {
                TableCell cell{.id = take_id(),
                               .props = random_.chance(50) ? random_.cell_properties()
                                                           : CellProperties{},
                               .gridSpan = 1,
                               .vMerge = std::nullopt,
                               .blocks = {}};
                cell.blocks = blocks(1 + random_.below(2), depth);
                row.cells.push_back(std::move(cell));
            }
            table.rows.push_back(std::move(row));
        }
        return table;
    }

    RandomRecords random_;
    Document& document_;
    std::uint64_t bookmarks_ = 0;
    std::vector<Comment> comments_;
    // Body paragraphs before this index end sections already.
    std::size_t ended_ = 0;
};

} // namespace

Document random_document(std::uint64_t seed, Size size) {
    Document document = new_document();
    document.body.clear();
    const std::size_t count = size == Size::small ? 10 : size == Size::medium ? 100 : 1000;
    // The maker holds the document by reference and writes ids, media and notes to it while the
    // body is still being built.
    DocumentMaker maker(seed, document);
    document.body = maker.blocks(count, 0);
    // Needs the body in place, since it looks there for paragraphs to end sections. Settling
    // follows last, when no more content is added.
    maker.finish();
    finish_document(document);
    return document;
}

} // namespace fennory::model::fixtures
