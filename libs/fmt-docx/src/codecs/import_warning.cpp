#include "fennory/docx/import_warning.hpp"

namespace fennory::docx {

namespace {

void replace_all(std::string& text, std::string_view placeholder, std::string_view value) {
    std::string out;
    std::size_t from = 0;
    for (std::size_t at = text.find(placeholder); at != std::string::npos;
         at = text.find(placeholder, from)) {
        out.append(text, from, at - from);
        out.append(value);
        from = at + placeholder.size();
    }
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

} // namespace fennory::docx
