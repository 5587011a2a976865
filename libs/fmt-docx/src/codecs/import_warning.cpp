/*
 * Collects the warnings of one import and merges repeats. A warning starts as a code with a text
 * template; its parameters are filled in, and the finished text is the key under which repeats are
 * counted. ImportWarnings keeps a list in order of first appearance and an index from text to list
 * position, and the two must stay in step while warnings are added. Finishing hands the list over,
 * and a separate check tells whether a warning stands for lost content.
 */
#include "fennory/docx/import_warning.hpp"

#include <algorithm>

namespace fennory::docx {

namespace {

// Builds the result in a second string and searches only the original, so a value that contains
// its own placeholder is not expanded again.
void replace_all(std::string& text, std::string_view placeholder, std::string_view value) {
    std::string out;
    std::size_t from = 0;
    for (std::size_t at = text.find(placeholder); at != std::string::npos;
         at = text.find(placeholder, from)) {
        out.append(text, from, at - from);
        out.append(value);
        from = at + placeholder.size();
    }
    // A match moves from past the placeholder, so 0 here means none was found and the text stays
    // as it is.
    if (from == 0) return;
    out.append(text, from);
    text = std::move(out);
}

} // namespace

void add_import_warning(ImportWarnings& warnings, const ImportWarningCode& code,
                        std::initializer_list<WarningParam> params) {
    std::string text(code.text);
    std::map<std::string, std::string> values;
    std::string placeholder;
    for (const WarningParam& param : params) {
        placeholder.assign("{").append(param.name).append("}");
        replace_all(text, placeholder, param.value);
        values.insert_or_assign(std::string(param.name), param.value);
    }
    // The index value is the position the new entry takes, so it must be read before the push_back
    // below. Two warnings with equal text share one entry, which keeps the params of the first.
    auto [slot, inserted] = warnings.index_.try_emplace(text, warnings.list_.size());
    if (!inserted) {
        ++warnings.list_[slot->second].count;
        return;
    }
    warnings.list_.push_back(ImportWarning{
        .code = std::string(code.code), .params = std::move(values), .text = std::move(text)});
}

std::vector<ImportWarning> finish_import_warnings(ImportWarnings&& warnings) {
    warnings.index_.clear();
    return std::move(warnings.list_);
}

bool import_warning_loses_content(const ImportWarning& warning) {
    static constexpr const ImportWarningCode* losing[] = {
        &codes::package_part_dropped,    &codes::body_block_dropped,
        &codes::tracking_deletions,      &codes::paragraph_content_dropped,
        &codes::content_equations,       &codes::content_too_deep,
        &codes::run_content_dropped,     &codes::content_vml_objects,
        &codes::table_without_rows,      &codes::drawing_groups,
        &codes::drawing_other_objects,   &codes::image_external,
        &codes::drawing_inside_text_box, &codes::section_unknown_header_type,
        &codes::field_flattened,         &codes::field_switch_dropped,
        &codes::styles_without_id,       &codes::toc_content_dropped,
        &codes::toc_entries_dropped,
    };
    // Parts another word processor makes again from the rest: a copy of the
    // styles for its older versions, the printer's own settings.
    static constexpr std::string_view derived_parts[] = {
        "application/vnd.ms-word.stylesWithEffects+xml",
        "application/vnd.openxmlformats-officedocument.wordprocessingml.printerSettings"};
    // Dropped parts are settled here, although their code is in the list too: a part of unknown
    // type counts as a loss, a derived one does not.
    if (warning.code == codes::package_part_dropped.code) {
        const auto type = warning.params.find("type");
        return type == warning.params.end() ||
               std::ranges::find(derived_parts, type->second) == std::end(derived_parts);
    }
    return std::ranges::any_of(
        losing, [&](const ImportWarningCode* code) { return code->code == warning.code; });
}

} // namespace fennory::docx
