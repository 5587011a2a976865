/*
 * Answers each host operation with Unsupported, and keeps a window's entry and the recent list in
 * step with what a host returns. The class methods end in no_host, while the free functions after
 * them need just the host's answer. An opened file is first pending and becomes the entry's
 * current file once an openDocx request succeeds; a saved file becomes current at once. save_path
 * reads that current file back for the next plain save.
 */
#include "mobile.hpp"

#include "../lib/impl.hpp"
#include "fennory/shell/windows/docs.hpp"

#include <fennory/app/sessions/recent.hpp>
#include <fennory/app/windows/paths.hpp>
#include <mutex>

namespace fennory::shell {

namespace {

// No host on this platform: what the operation was given is dropped.
template <typename T>
[[nodiscard]] std::expected<T, CommandError> no_host() {
    // This is an error and not an empty optional, because an empty optional would count as a
    // successful answer without a file. T occurs only in the return type, so each call has to name
    // it.
    return std::unexpected(CommandError{CommandError::Unsupported{}});
}

[[nodiscard]] std::expected<void, CommandError> pdf_on_host(const std::string& suggested_name,
                                                            const Paper& paper) {
    (void)pdf_file_name(suggested_name);
    if (auto checked = check_paper(paper); !checked) return std::unexpected(checked.error());
    return no_host<void>();
}

// The lock is held for the whole update of the recent list. The result is dropped, so failing to
// record a file does not fail the open or save that led here.
void remember(app::SessionStore& sessions, const std::string& name, const std::string& path) {
    const std::lock_guard lock(sessions.mutex);
    (void)app::remember_recent(sessions.directory, name, path);
}

} // namespace

std::expected<std::optional<OpenedFile>, CommandError> FennoryMobile::take_launch_document() {
    return no_host<std::optional<OpenedFile>>();
}

std::expected<std::optional<OpenedFile>, CommandError>
FennoryMobile::open_document(const DocumentTypes&) {
    return no_host<std::optional<OpenedFile>>();
}

std::expected<std::optional<HostSave>, CommandError>
FennoryMobile::save_document(const std::string&, const std::string&,
                             const std::optional<std::string>&, const DocumentTypes&) {
    return no_host<std::optional<HostSave>>();
}

std::expected<void, CommandError>
FennoryMobile::share_document(const std::string&, const std::string&, const DocumentTypes&) {
    return no_host<void>();
}

std::expected<std::optional<std::string>, CommandError>
FennoryMobile::export_document(const std::string&, const std::string&, const DocumentTypes&) {
    return no_host<std::optional<std::string>>();
}

std::expected<void, CommandError> FennoryMobile::share_pdf(const std::string& suggested_name,
                                                           const Paper& paper) {
    return pdf_on_host(suggested_name, paper);
}

std::expected<void, CommandError> FennoryMobile::print_pdf(const std::string& suggested_name,
                                                           const Paper& paper) {
    return pdf_on_host(suggested_name, paper);
}

void record_opened_document(const OpenedFile& file, app::SessionStore& sessions,
                            DocumentEntry& entry) {
    remember(sessions, file.name, file.path);
    entry.set_pending_path(fs::path(file.path));
}

std::optional<SavedFile> record_saved_document(const std::optional<HostSave>& answer,
                                               app::SessionStore& sessions, DocumentEntry& entry) {
    // An empty answer leaves both the entry and the recent list as they were.
    if (!answer) return std::nullopt;
    // An answer without a path clears the entry's file, so save_path then gives none even for a
    // plain save.
    entry.set_current_path(answer->path ? std::optional<fs::path>(*answer->path) : std::nullopt);
    if (answer->path) remember(sessions, answer->name, *answer->path);
    return SavedFile{.path = answer->path.value_or(""), .name = answer->name};
}

// Only the current file counts: while a file is merely pending, a plain save gets none as well.
std::optional<std::string> save_path(const DocumentEntry& entry, bool save_as) {
    if (save_as) return std::nullopt;
    const auto path = entry.current_path();
    return path ? std::optional<std::string>(app::path_text(*path)) : std::nullopt;
}

} // namespace fennory::shell
