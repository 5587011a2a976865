/*
 * Carries a document between docx bytes and the editing state, and keeps what surrounds its
 * content: core properties, the template flag, the file name, the user and the list labels put
 * into blocks for a time. Opening splits what the reader returns into the model, which
 * load_doc_state turns into a state, and a remainder kept beside it; saving hands both to the
 * writer again. The template flag lives in that remainder, so it decides the suggested extension
 * as well. A save request changes the state first and then writes it, undoing the changes if
 * writing fails.
 */
#include "fennory/write/documents.hpp"

#include "primitives/block_tree.hpp"
#include "primitives/initials.hpp"

#include <fennory/text/ascii.hpp>
#include <fennory/text/white_space.hpp>
#include <utility>

namespace fennory::write {

std::expected<OpenedDocx, EngineError> open_docx(std::span<const std::uint8_t> bytes,
                                                 std::string name) {
    auto read = docx::read_docx(bytes);
    if (!read)
        return std::unexpected(EngineError{EngineError::CannotReadDocx{read.error().text()}});
    auto state = load_doc_state(std::move(read->document));
    if (!state) return std::unexpected(std::move(state.error()));
    state->remainder = std::move(read->remainder);
    state->file_name = std::move(name);
    return OpenedDocx{.state = std::move(*state), .warnings = std::move(read->warnings)};
}

// Opens the template as an ordinary document, then drops what belongs to the template rather than
// to the new document. With `created` and `revision` empty, the first stamp that carries a valid
// date fills both dates, and the first stamp of any kind sets revision 1.
std::expected<OpenedDocx, EngineError> new_from_template(std::span<const std::uint8_t> bytes,
                                                         std::string name) {
    auto opened = open_docx(bytes, std::move(name));
    if (!opened) return opened;
    model::CoreProperties& properties = opened->state.document.properties;
    properties.author.reset();
    properties.lastModifiedBy.reset();
    properties.created.reset();
    properties.modified.reset();
    properties.revision.reset();
    properties.pages.reset();
    // Without a name and with the flag off, suggested_file_name gives "Untitled.docx" instead of
    // the template's own name.
    opened->state.file_name.reset();
    opened->state.remainder->is_template = false;
    return opened;
}

bool is_template(const DocState& state) {
    return state.remainder && state.remainder->is_template;
}

void set_template(DocState& state, bool flag) {
    // Also keeps an absent remainder absent when the flag asked for is false.
    if (flag == is_template(state)) return;
    if (!state.remainder) state.remainder.emplace();
    state.remainder->is_template = flag;
}

void stamp_core_properties(DocState& state, std::optional<std::string_view> modified,
                           std::optional<std::string_view> user,
                           std::optional<std::uint32_t> pages) {
    model::CoreProperties& properties = state.document.properties;
    // A date the core properties part cannot hold would be left out of the
    // saved file: it stamps nothing, and the document keeps the dates it had.
    if (modified && docx::is_w3cdtf_text(*modified)) {
        properties.modified = std::string(*modified);
        // Runs after `modified` is set, so a document without a creation date gets the same date
        // for both.
        if (!properties.created) properties.created = properties.modified;
    }
    // A blank name counts as none given and falls back to the user of the state. With neither,
    // author and last modifier stay as they were.
    std::optional<std::string> who;
    if (user && !text::trim_white_space(*user).empty())
        who = std::string(*user);
    else if (state.user)
        who = state.user->name;
    if (who) {
        if (!properties.author) properties.author = who;
        properties.lastModifiedBy = std::move(who);
    }
    if (pages) properties.pages = pages;
    // Wraps as the stored 32-bit counter does in other word processors.
    properties.revision =
        properties.revision ? static_cast<std::uint32_t>(*properties.revision + 1) : 1u;
}

std::expected<std::vector<std::uint8_t>, EngineError> save_docx(const DocState& state) {
    // Static, so that a state without a remainder can be written through a reference without
    // copying either one.
    static const docx::DocxRemainder nothing_kept{};
    auto bytes =
        docx::write_docx(state.document, state.remainder ? *state.remainder : nothing_kept);
    if (!bytes)
        return std::unexpected(EngineError{EngineError::CannotWriteDocx{bytes.error().text()}});
    return std::move(*bytes);
}

std::expected<std::vector<std::uint8_t>, EngineError>
save_as_requested(DocState& state, const SaveRequest& request) {
    // Copies taken before anything is changed, so a failed save leaves flag and properties as they
    // were and a retry does not raise the revision twice. After a successful save the changes stay
    // in the state.
    auto remainder = state.remainder;
    auto properties = state.document.properties;
    if (request.template_flag) set_template(state, *request.template_flag);
    // A request with none of the three leaves the properties alone, the revision included.
    if (request.modified || request.user || request.pages)
        stamp_core_properties(state, request.modified, request.user, request.pages);
    auto bytes = save_docx(state);
    if (!bytes) {
        state.remainder = std::move(remainder);
        state.document.properties = std::move(properties);
    }
    return bytes;
}

std::string suggested_file_name(const DocState& state) {
    const std::string_view extension = is_template(state) ? "dotx" : "docx";
    std::string_view name =
        state.file_name ? std::string_view(*state.file_name) : std::string_view();
    // The page may pass a path; the dialog wants a name to put in a folder.
    if (const auto slash = name.find_last_of("/\\"); slash != std::string_view::npos)
        name.remove_prefix(slash + 1);
    // Also reached when the path ends in a slash, as "folder/" does.
    if (name.empty()) return std::string("Untitled.").append(extension);
    const std::string dotted = std::string(".").append(extension);
    // The name keeps its own spelling of the extension: "Report.DOCX" stays as it is.
    if (text::ends_with_ignoring_ascii_case(name, dotted)) return std::string(name);
    const auto dot = name.rfind('.');
    // Only the last extension is replaced: "notes.v2.doc" becomes "notes.v2.docx". Without a dot
    // `rfind` gives npos, so `substr` keeps the whole name and "notes" becomes "notes.docx".
    return std::string(name.substr(0, dot)).append(dotted);
}

// A blank name removes the user, whatever the initials. Blank initials count as missing and are
// made from the trimmed name.
void set_user(DocState& state, std::string_view name, std::optional<std::string_view> initials) {
    const std::string_view trimmed = text::trim_white_space(name);
    if (trimmed.empty()) {
        state.user.reset();
        return;
    }
    const std::string_view given =
        initials ? text::trim_white_space(*initials) : std::string_view();
    state.user =
        EditingUser{.name = std::string(trimmed),
                    .initials = given.empty() ? initials_from_name(trimmed) : std::string(given)};
}

void lend_list_labels(DocState& state, std::vector<std::optional<std::string>>& held) {
    held.clear();
    for (auto& story : model::stories_mut(state.document))
        for (model::Block& block : story)
            lend_list_labels(block, state.list_labels, held);
}

// Labels are matched by a running position that goes on from story to story, not by block id. The
// blocks must therefore stand as they did when lend_list_labels filled `held`.
void take_back_list_labels(DocState& state, std::vector<std::optional<std::string>>& held) {
    std::size_t next = 0;
    for (auto& story : model::stories_mut(state.document))
        for (model::Block& block : story)
            take_back_list_labels(block, held, next);
}

} // namespace fennory::write
