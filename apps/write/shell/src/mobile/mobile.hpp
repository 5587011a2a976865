#pragma once

// The mobile host behind the commands take_launch_document, open_document,
// save_document, share_document, export_document, share_pdf and print_pdf:
// the host's pickers and share sheets open, save, share, export and print
// there. Everything around the host is fixed here, so that a host attaches
// without changing the commands: what each operation is given, and how an
// answer is recorded in the calling window's entry and in the recent list,
// as the desktop's file commands record theirs.
//
// On the desktop no host is attached: every operation fails with
// Unsupported ("not supported on this platform") once the PDF operations
// have checked their paper, and drops what it was given.

#include "fennory/shell/ipc/records.hpp"
#include "fennory/shell/lib/errors.hpp"

#include <array>
#include <expected>
#include <fennory/app/sessions/session_commands.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace fennory::shell {

class DocumentEntry;

// The file kinds a host's picker offers: media types, then uniform type
// identifiers.
struct DocumentTypes {
    std::array<std::string_view, 2> media_types;
    std::array<std::string_view, 2> type_identifiers;
};

inline constexpr DocumentTypes document_types{
    {"application/vnd.openxmlformats-officedocument.wordprocessingml.document",
     "application/vnd.openxmlformats-officedocument.wordprocessingml.template"},
    {"org.openxmlformats.wordprocessingml.document",
     "org.openxmlformats.wordprocessingml.template"}};

// Where the host saved a document: a path when it has one, and the name.
struct HostSave {
    std::optional<std::string> path;
    std::string name;
};

// The state of the "fennory-mobile" plugin, one per application.
class FennoryMobile {
public:
    [[nodiscard]] std::expected<std::optional<OpenedFile>, CommandError> take_launch_document();
    [[nodiscard]] std::expected<std::optional<OpenedFile>, CommandError>
    open_document(const DocumentTypes& types);
    // `current_path`: the document's file, only for a plain save of a
    // document that has one.
    [[nodiscard]] std::expected<std::optional<HostSave>, CommandError>
    save_document(const std::string& suggested_name, const std::string& bytes_base64,
                  const std::optional<std::string>& current_path, const DocumentTypes& types);
    [[nodiscard]] std::expected<void, CommandError>
    share_document(const std::string& suggested_name, const std::string& bytes_base64,
                   const DocumentTypes& types);
    [[nodiscard]] std::expected<std::optional<std::string>, CommandError>
    export_document(const std::string& suggested_name, const std::string& bytes_base64,
                    const DocumentTypes& types);
    // Both check the paper first, so a bad paper is named on every platform.
    [[nodiscard]] std::expected<void, CommandError> share_pdf(const std::string& suggested_name,
                                                              const Paper& paper);
    [[nodiscard]] std::expected<void, CommandError> print_pdf(const std::string& suggested_name,
                                                              const Paper& paper);
};

// An opened document from the host: remembered under the host's name and
// pending in the window's entry.
void record_opened_document(const OpenedFile& file, app::SessionStore& sessions,
                            DocumentEntry& entry);

// A save answer: the entry's file becomes the answer's path (or none), the
// recent list remembers a path; the page's SavedFile, or none.
std::optional<SavedFile> record_saved_document(const std::optional<HostSave>& answer,
                                               app::SessionStore& sessions, DocumentEntry& entry);

// The path text of the entry's file for a plain save (U+FFFD for what is not
// UTF-8); none for a save under a new name or a document without a file.
std::optional<std::string> save_path(const DocumentEntry& entry, bool save_as);

} // namespace fennory::shell
