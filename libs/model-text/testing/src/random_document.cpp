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

    std::vector<Block> blocks(std::size_t count, int depth) {
        std::vector<Block> out;
        out.reserve(count);
        for (std::size_t i = 0; i < count; ++i) {
            if (depth < 2 && random_.chance(10))
                out.emplace_back(table(depth + 1));
            else
                out.emplace_back(paragraph());
        }
        return out;
    }

private:
    std::uint64_t take_id() { return document_.nextBlockId++; }

    // Style and list references name what the document has, or nothing.
    ParagraphProperties paragraph_props() {
        ParagraphProperties props =
            random_.chance(40) ? random_.paragraph_properties() : ParagraphProperties{};
        props.style.reset();
        props.numbering.reset();
        props.sectionEnd.reset();
        if (random_.chance(30)) {
            const auto& styles = document_.styles.styles;
            const Style& style = styles[random_.below(styles.size())];
            if (style.kind == StyleKind::paragraph) props.style = style.id;
        }
        return props;
    }

    Run run() {
        return Run{.props = random_.chance(50) ? random_.run_properties() : RunProperties{},
                   .text = random_.text(20),
                   .style = std::nullopt,
                   .link = std::nullopt};
    }

    Paragraph paragraph() {
        Paragraph paragraph{
            .id = take_id(), .props = paragraph_props(), .inlines = {}, .listLabel = {}};
        for (std::size_t n = random_.below(5); n > 0; --n) {
            const std::uint64_t pick = random_.below(100);
            if (pick < 75) {
                paragraph.inlines.emplace_back(run());
            } else if (pick < 85) {
                paragraph.inlines.emplace_back(static_cast<BreakKind>(random_.below(3)));
            } else if (pick < 95) {
                Field field = random_.field();
                field.props = RunProperties{};
                paragraph.inlines.emplace_back(std::move(field));
            } else {
                const auto id = static_cast<std::uint32_t>(++bookmarks_);
                paragraph.inlines.emplace_back(
                    BookmarkStart{.id = id, .name = "mark" + std::to_string(id)});
                paragraph.inlines.emplace_back(run());
                paragraph.inlines.emplace_back(BookmarkEnd{.id = id});
            }
        }
        return paragraph;
    }

    Table table(int depth) {
        Table table{.id = take_id(), .props = {}, .rows = {}};
        if (random_.chance(50)) {
            table.props = random_.table_properties();
            table.props.style.reset();
            table.props.colWidths.clear();
        }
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
};

} // namespace

Document random_document(std::uint64_t seed, Size size) {
    Document document = new_document();
    document.body.clear();
    const std::size_t count = size == Size::small ? 10 : size == Size::medium ? 100 : 1000;
    DocumentMaker maker(seed, document);
    document.body = maker.blocks(count, 0);
    finish_document(document);
    return document;
}

} // namespace fennory::model::fixtures
