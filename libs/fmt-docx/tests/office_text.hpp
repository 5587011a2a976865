#pragma once

// The text LibreOffice writes for a document (--convert-to txt) against the
// text the model holds, paragraph by paragraph: shared by the reader's and
// the writer's LibreOffice tests.

#include <algorithm>
#include <fennory/docx.hpp>
#include <fennory/model.hpp>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace fennory::docx::office_text {

// Warnings whose loss shows in the text.
inline constexpr std::string_view text_losing_codes[] = {
    "docx.tracking.deletions",   "docx.content.equations",        "docx.content.vmlObjects",
    "docx.drawing.otherObjects", "docx.paragraph.contentDropped", "docx.run.contentDropped",
    "docx.body.blockDropped",    "docx.notes.orphanReferences",   "docx.content.nestingTooDeep",
    "docx.table.withoutRows",    "docx.drawing.groups",           "docx.toc.entriesDropped",
};

// Dropped properties that change how LibreOffice lays the text out: a frame
// (a drop cap joins its paragraph).
inline constexpr std::string_view layout_losing_elements[] = {"w:framePr"};

inline bool explains_text_loss(const std::vector<ImportWarning>& warnings) {
    for (const auto& warning : warnings) {
        if (std::ranges::find(text_losing_codes, warning.code) != std::end(text_losing_codes))
            return true;
        const auto name = warning.params.find("name");
        if (name != warning.params.end() &&
            std::ranges::find(layout_losing_elements, name->second) !=
                std::end(layout_losing_elements))
            return true;
    }
    return false;
}

inline std::string roman(std::uint32_t n) {
    static constexpr std::pair<std::uint32_t, std::string_view> digits[] = {
        {1000, "m"}, {900, "cm"}, {500, "d"}, {400, "cd"}, {100, "c"}, {90, "xc"}, {50, "l"},
        {40, "xl"},  {10, "x"},   {9, "ix"},  {5, "v"},    {4, "iv"},  {1, "i"}};
    std::string text;
    for (const auto& [value, digit] : digits)
        while (n >= value) {
            text += digit;
            n -= value;
        }
    return text;
}

struct ModelLine {
    std::string text;
    // LibreOffice sometimes folds the empty paragraph that carries a section
    // break into the section; the model keeps it to end the section.
    bool optional = false;
    // A table of contents: the model rebuilds its entries from the headings,
    // so it stands for whatever lines LibreOffice wrote there.
    bool any_lines = false;
};

// The body's paragraphs as LibreOffice writes them as text: one line per
// paragraph (and per line break), note references as their numbers.
inline std::vector<ModelLine> model_lines(const model::Document& document) {
    std::vector<ModelLine> lines;
    std::uint32_t footnotes = 0;
    std::uint32_t endnotes = 0;
    // The grid positions a row leaves empty, which LibreOffice may write as
    // empty cells: before the paragraph that starts the row, after the one
    // that ends it.
    std::map<std::uint64_t, std::uint16_t> empty_before;
    std::map<std::uint64_t, std::uint16_t> empty_after;
    const auto paragraph_ids = [](const model::BlockList& blocks) {
        std::vector<std::uint64_t> ids;
        model::walk_blocks(blocks, model::TextBoxes::skip, [&](const model::Block& block) {
            if (const auto* paragraph = std::get_if<model::Paragraph>(&block))
                ids.push_back(paragraph->id);
            return true;
        });
        return ids;
    };
    const auto empty_lines = [&](std::uint16_t count) {
        for (std::uint16_t i = 0; i < count; ++i)
            lines.push_back({.text = {}, .optional = true, .any_lines = false});
    };
    model::walk_blocks(document.body, model::TextBoxes::skip, [&](const model::Block& block) {
        if (std::holds_alternative<model::Toc>(block)) {
            lines.push_back({.text = {}, .optional = true, .any_lines = true});
            return true;
        }
        if (const auto* table = std::get_if<model::Table>(&block)) {
            for (const auto& row : table->rows) {
                if (row.cells.empty()) continue;
                if (const auto ids = paragraph_ids(row.cells.front().blocks); !ids.empty())
                    empty_before[ids.front()] = row.props.gridBefore;
                if (const auto ids = paragraph_ids(row.cells.back().blocks); !ids.empty())
                    empty_after[ids.back()] = row.props.gridAfter;
            }
            return true;
        }
        const auto* paragraph_ptr = std::get_if<model::Paragraph>(&block);
        if (paragraph_ptr == nullptr) return true;
        const auto& paragraph = *paragraph_ptr;
        if (const auto found = empty_before.find(paragraph.id); found != empty_before.end())
            empty_lines(found->second);
        std::string line;
        for (const auto& item : paragraph.inlines) {
            if (const auto* run = std::get_if<model::Run>(&item)) {
                line += run->text;
            } else if (const auto* field = std::get_if<model::Field>(&item)) {
                line += field->cached;
            } else if (const auto* ref = std::get_if<model::NoteRef>(&item)) {
                line += ref->kind == model::NoteKind::foot ? std::to_string(++footnotes)
                                                           : roman(++endnotes);
            } else if (const auto* kind = std::get_if<model::BreakKind>(&item);
                       kind != nullptr && *kind == model::BreakKind::line) {
                lines.push_back({.text = std::move(line), .optional = false, .any_lines = false});
                line.clear();
            }
        }
        const bool optional = paragraph.props.sectionEnd.has_value() && line.empty();
        lines.push_back({.text = std::move(line), .optional = optional, .any_lines = false});
        if (const auto found = empty_after.find(paragraph.id); found != empty_after.end())
            empty_lines(found->second);
        return true;
    });
    return lines;
}

inline std::string_view trim(std::string_view text) {
    const auto space = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!text.empty() && space(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && space(text.back()))
        text.remove_suffix(1);
    return text;
}

// LibreOffice writes list labels before the text; the model derives them.
inline bool same_line(std::string_view office, std::string_view ours) {
    office = trim(office);
    ours = trim(ours);
    if (office == ours) return true;
    if (!office.ends_with(ours)) return false;
    const auto label = office.substr(0, office.size() - ours.size());
    return label.size() <= 24 && (label.back() == ' ' || label.back() == '\t');
}

inline std::vector<std::string> office_lines(const std::filesystem::path& text_file) {
    std::ifstream in(text_file, std::ios::binary);
    std::string content{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (content.starts_with("\xEF\xBB\xBF")) content.erase(0, 3);
    std::vector<std::string> lines;
    std::istringstream stream(content);
    for (std::string line; std::getline(stream, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(std::move(line));
    }
    return lines;
}

// The first line where the two disagree, or none. A model line marked
// optional may be left out; empty lines at the end of either side are not
// always written.
inline std::optional<std::string> first_difference(const std::vector<std::string>& office,
                                                   const std::vector<ModelLine>& ours) {
    const std::size_t n = office.size();
    const std::size_t m = ours.size();
    // rest_empty[k]: every line from k on is empty.
    std::vector<bool> office_rest_empty(n + 1, true);
    for (std::size_t k = n; k-- > 0;)
        office_rest_empty[k] = office_rest_empty[k + 1] && trim(office[k]).empty();
    std::vector<bool> ours_rest_empty(m + 1, true);
    for (std::size_t k = m; k-- > 0;)
        ours_rest_empty[k] = ours_rest_empty[k + 1] && trim(ours[k].text).empty();
    // reached[i * (m + 1) + j]: the first i office lines align with the first j of ours.
    std::vector<bool> reached((n + 1) * (m + 1), false);
    reached[0] = true;
    std::size_t furthest = 0;
    std::size_t furthest_j = 0;
    for (std::size_t i = 0; i <= n; ++i) {
        for (std::size_t j = 0; j <= m; ++j) {
            if (!reached[i * (m + 1) + j]) continue;
            if (i > furthest) {
                furthest = i;
                furthest_j = j;
            }
            if (office_rest_empty[i] && ours_rest_empty[j]) return std::nullopt;
            if (i < n && j < m && same_line(office[i], ours[j].text))
                reached[(i + 1) * (m + 1) + j + 1] = true;
            if (j < m && ours[j].optional) reached[i * (m + 1) + j + 1] = true;
            if (i < n && j < m && ours[j].any_lines) reached[(i + 1) * (m + 1) + j] = true;
        }
    }
    return "line " + std::to_string(furthest + 1) + ": office \"" +
           (furthest < n ? office[furthest] : "<none>") + "\" model \"" +
           (furthest_j < m ? ours[furthest_j].text : "<none>") + "\"";
}

} // namespace fennory::docx::office_text
