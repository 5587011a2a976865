/*
 * Completes a path picked in a file dialog with a type the dialog lists. A name that already ends
 * in a listed type, in any ASCII case, is kept.
 */
#include "fennory/shell/host/host.hpp"
#include "fennory/text/ascii.hpp"

#include <algorithm>

namespace fennory::shell {

namespace {

// The type after the last dot of a file name, when the name has one and
// the filter lists it.
std::optional<std::string> listed_type(std::string_view file_name, const FileDialog& dialog) {
    const std::size_t dot = file_name.rfind('.');
    if (dot == std::string_view::npos) return std::nullopt;
    const std::string_view type = file_name.substr(dot + 1);
    const auto found = std::ranges::find_if(dialog.extensions, [&](const std::string& listed) {
        return text::equals_ignoring_ascii_case(listed, type);
    });
    if (found == dialog.extensions.end()) return std::nullopt;
    return *found;
}

} // namespace

// With the types pdf and docx and the suggested name "Report.DOCX", "/tmp/notes.v2" becomes
// "/tmp/notes.v2.docx": v2 is not listed, and the list's spelling is used. Without a listed
// suggestion the first type is added.
std::string with_dialog_extension(std::string chosen, const FileDialog& dialog) {
    if (dialog.extensions.empty()) return chosen;
    const std::size_t slash = chosen.find_last_of('/');
    const std::string_view name =
        std::string_view(chosen).substr(slash == std::string::npos ? 0 : slash + 1);
    if (name.empty() || listed_type(name, dialog)) return chosen;
    const std::string type =
        listed_type(dialog.file_name, dialog).value_or(dialog.extensions.front());
    return chosen + "." + type;
}

} // namespace fennory::shell
