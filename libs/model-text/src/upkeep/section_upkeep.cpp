/*
 * Keeps the section list, the page setups and the header and footer stories in step with the
 * section ends marked in the body. normalize_sections does the work: it orders the sections by
 * those marks, then copies the text each one shows into its page setup. Header and footer text is
 * turned into blocks by header_footer_blocks and read back by story_text. set_header_footer_text
 * normalises both before and after its edit, so that it has a last section to write to and the
 * page setups follow the new story.
 */
#include "fennory/model/upkeep/section_upkeep.hpp"

#include "fennory/model/tables/table_split.hpp"
#include "records/ids.hpp"

#include <algorithm>
#include <limits>
#include <unordered_map>

namespace fennory::model {
namespace {

constexpr std::string_view page_placeholder = "{PAGE}";

std::uint64_t fresh_id(Document& document) {
    // When no id can be taken, the block gets the largest 64-bit value, so callers need no failure
    // path but cannot count on a unique id.
    return take_block_id(document).value_or(std::numeric_limits<std::uint64_t>::max());
}

HeaderFooterSet& stories_of(Section& section, HeaderFooterKind kind) {
    return kind == HeaderFooterKind::header ? section.headers : section.footers;
}

const HeaderFooterSet& stories_of(const Section& section, HeaderFooterKind kind) {
    return kind == HeaderFooterKind::header ? section.headers : section.footers;
}

// The inverse of header_footer_blocks for one paragraph: a page field turns back into the
// placeholder, whatever its cached text. Other fields give their cached text, a break gives a
// space, and other inlines add nothing.
std::string line_text(const Paragraph& paragraph) {
    std::string line;
    for (const Inline& item : paragraph.inlines) {
        if (const auto* run = std::get_if<Run>(&item))
            line += run->text;
        else if (std::holds_alternative<BreakKind>(item))
            line += ' ';
        else if (const auto* field = std::get_if<Field>(&item))
            line += std::holds_alternative<field::Page>(field->kind)
                        ? page_placeholder
                        : std::string_view(field->cached);
    }
    return line;
}

std::optional<std::string> story_text(const BlockList& story) {
    std::vector<std::string> lines;
    for (const Paragraph& paragraph : paragraphs_in(story))
        lines.push_back(line_text(paragraph));
    // Only trailing empty lines go: "A", "", "B", "" gives "A\n\nB". A story of empty paragraphs
    // alone gives no text, the same as no story.
    while (!lines.empty() && lines.back().empty())
        lines.pop_back();
    if (lines.empty()) return std::nullopt;
    std::string text = lines.front();
    for (std::size_t i = 1; i < lines.size(); ++i) {
        text += '\n';
        text += lines[i];
    }
    return text;
}

Inline plain_run(std::string_view text) {
    Run run;
    run.text = std::string(text);
    return run;
}

Inline page_field() {
    Field field;
    field.kind = field::Page{};
    field.cached = "1";
    return field;
}

} // namespace

bool block_holds(const Block& block, std::uint64_t block_id) {
    BlockCursor<const Block> cursor(block, TextBoxes::enter);
    // The parameter hides the function block_id, hence the qualified call. Blocks inside text
    // boxes are found too.
    while (const Block* each = cursor.next())
        if (model::block_id(*each) == block_id) return true;
    return false;
}

bool normalize_sections(Document& document) {
    // Changes are noted as they are made: copying every section to compare
    // afterwards would cost a document of many sections dearly on every
    // edit.
    bool changed = false;
    // The code below takes `count - 1` and back(), so there must be at least one section. The
    // texts in the page setup become real stories here, since later steps read the text from the
    // stories.
    if (document.sections.empty()) {
        Section section = new_section(1, document.page);
        if (document.page.headerText && !document.page.headerText->empty())
            section.headers.default_ =
                header_footer_blocks(document, *document.page.headerText, HeaderFooterKind::header);
        if (document.page.footerText && !document.page.footerText->empty())
            section.footers.default_ =
                header_footer_blocks(document, *document.page.footerText, HeaderFooterKind::footer);
        document.sections.push_back(std::move(section));
        changed = true;
    }
    const std::size_t count = document.sections.size();
    // The places of the sections before the last by id, the first listed
    // at the back.
    std::unordered_map<std::uint32_t, std::vector<std::size_t>> pending;
    // Walked backwards so that pop_back hands out the first listed place. For sections with ids 5,
    // 5, 9 the list under 5 is {1, 0}, and two marks naming 5 take place 0, then 1. With one
    // section the loop does not run.
    for (std::size_t i = count - 1; i-- > 0;)
        pending[document.sections[i].id].push_back(i);
    std::vector<std::size_t> order;
    for (const Block& block : document.body) {
        const auto* paragraph = std::get_if<Paragraph>(&block);
        if (paragraph == nullptr || !paragraph->props.sectionEnd) continue;
        const auto named = pending.find(*paragraph->props.sectionEnd);
        // A mark that names no waiting section is passed over and stays in the paragraph.
        if (named == pending.end() || named->second.empty()) continue;
        order.push_back(named->second.back());
        named->second.pop_back();
    }
    // The last section needs no mark, since it runs to the end of the body. Sections before it
    // that no mark named are missing from `order` and are dropped below: ids 1, 2, 3 with a single
    // mark for 2 leave 2, 3.
    order.push_back(count - 1);
    bool reordered = order.size() != count;
    for (std::size_t i = 0; !reordered && i < count; ++i)
        reordered = order[i] != i;
    if (reordered) {
        std::vector<Section> sections;
        sections.reserve(order.size());
        // No place is in `order` twice, so no section is moved from twice.
        for (const std::size_t i : order)
            sections.push_back(std::move(document.sections[i]));
        document.sections = std::move(sections);
        changed = true;
    }
    // Each section shows its own default header and footer, else the
    // nearest earlier section's.
    std::optional<std::string> header;
    std::optional<std::string> footer;
    const auto sync = [&](std::optional<std::string>& text,
                          const std::optional<std::string>& shown) {
        if (text == shown) return;
        text = shown;
        changed = true;
    };
    for (Section& section : document.sections) {
        // A section's own story counts even when it is empty: the text then becomes none, and the
        // earlier section's text is not carried on.
        if (section.headers.default_) header = story_text(*section.headers.default_);
        if (section.footers.default_) footer = story_text(*section.footers.default_);
        if (&section == &document.sections.back()) {
            // For the last section document.page is the authority, so its size and margins
            // overwrite the section's. Earlier sections keep their own setup and have only the two
            // texts updated.
            PageSetup page = document.page;
            page.headerText = header;
            page.footerText = footer;
            if (section.page != page) {
                section.page = std::move(page);
                changed = true;
            }
        } else {
            sync(section.page.headerText, header);
            sync(section.page.footerText, footer);
        }
    }
    // The last section now equals document.page except perhaps for the texts, which are copied
    // back here.
    if (document.page != document.sections.back().page) {
        document.page = document.sections.back().page;
        changed = true;
    }
    return changed;
}

// Makes one paragraph per line and a page field per placeholder. "Page {PAGE}\n" gives two
// paragraphs: the run "Page " with a field, then an empty one. The style is set only if the style
// sheet has it.
BlockList header_footer_blocks(Document& document, std::string_view text, HeaderFooterKind kind) {
    const std::string_view style_id = kind == HeaderFooterKind::header ? "Header" : "Footer";
    const bool has_style = find_style(document.styles, style_id) != nullptr;
    BlockList blocks;
    for (std::size_t from = 0;;) {
        const std::size_t feed = text.find('\n', from);
        std::string_view line =
            text.substr(from, feed == std::string_view::npos ? text.npos : feed - from);
        Paragraph paragraph;
        paragraph.id = fresh_id(document);
        if (has_style) paragraph.props.style = std::string(style_id);
        for (;;) {
            const std::size_t at = line.find(page_placeholder);
            // When no placeholder is left, `at` is npos and substr takes the whole rest, so the
            // tail is added before the loop ends. Empty pieces make no run.
            if (!line.substr(0, at).empty())
                paragraph.inlines.push_back(plain_run(line.substr(0, at)));
            if (at == std::string_view::npos) break;
            paragraph.inlines.push_back(page_field());
            line.remove_prefix(at + page_placeholder.size());
        }
        blocks.emplace_back(std::move(paragraph));
        if (feed == std::string_view::npos) break;
        from = feed + 1;
    }
    return blocks;
}

std::optional<std::string> section_header_footer_text(std::span<const Section> sections,
                                                      std::size_t index, HeaderFooterKind kind) {
    if (index >= sections.size()) return std::nullopt;
    // Looks back from `index` to the nearest section with a story of its own. That story decides
    // even if it holds no text, as in normalize_sections.
    for (std::size_t i = index + 1; i-- > 0;)
        if (const auto& story = stories_of(sections[i], kind).default_) return story_text(*story);
    return std::nullopt;
}

bool set_header_footer_text(Document& document, HeaderFooterKind kind,
                            std::optional<std::string_view> text) {
    // Guarantees a last section for back() below, and the earlier sections looked at are then
    // those the body really marks.
    normalize_sections(document);
    std::optional<BlockList> story;
    if (text && !text->empty()) {
        story = header_footer_blocks(document, *text, kind);
    } else if (document.sections.size() >= 2) {
        const auto earlier = std::span(document.sections).first(document.sections.size() - 1);
        // Without a story the last section would show the nearest earlier one. An empty paragraph
        // stops that, so clearing the text really shows none. If no earlier section has a story,
        // none is needed.
        if (std::ranges::any_of(earlier, [&](const Section& section) {
                return stories_of(section, kind).default_.has_value();
            }))
            story = BlockList{new_paragraph_block(fresh_id(document), "")};
    }
    stories_of(document.sections.back(), kind).default_ = std::move(story);
    return normalize_sections(document);
}

std::optional<std::size_t> section_of_header_footer_block(const Document& document,
                                                          std::uint64_t block_id) {
    // Looks through the default, first-page and even-page stories, unlike the text functions,
    // which read the default ones only.
    for (std::size_t i = 0; i < document.sections.size(); ++i) {
        const Section& section = document.sections[i];
        for (const HeaderFooterSet* set : {&section.headers, &section.footers})
            for (const auto* story : {&set->default_, &set->first, &set->even})
                if (*story && blocks_contain_block(**story, block_id)) return i;
    }
    return std::nullopt;
}

std::optional<std::size_t> section_index_of_block(const Document& document,
                                                  std::uint64_t block_id) {
    const std::size_t count = document.sections.size();
    std::size_t index = 0;
    for (const Block& block : document.body) {
        // Tested before the mark is read, because the paragraph carrying a section end still
        // belongs to the section it ends.
        if (block_holds(block, block_id)) return count == 0 ? 0 : std::min(index, count - 1);
        const auto* paragraph = std::get_if<Paragraph>(&block);
        // Only a mark naming the current section moves on, and never past the last. With sections
        // 1, 2, 3, a block after the mark for 1 is at index 1, and a stray mark for 7 changes
        // nothing.
        if (paragraph != nullptr && paragraph->props.sectionEnd && index + 1 < count &&
            *paragraph->props.sectionEnd == document.sections[index].id)
            ++index;
    }
    return std::nullopt;
}

std::uint32_t next_section_id(const Document& document) {
    std::vector<std::uint32_t> ids;
    for (const Section& section : document.sections)
        ids.push_back(section.id);
    // A result of 0 means that no free id was found.
    return next_free_id(std::move(ids), 1).value_or(0);
}

} // namespace fennory::model
