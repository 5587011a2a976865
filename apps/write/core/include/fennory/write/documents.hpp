#pragma once

// Documents as files: opening a .docx or .dotx package into a fresh editing
// state, making an unnamed document from a template, stamping the core
// properties before a save, writing the package and proposing its name, and
// the user who edits.
//
// Opening builds a new state and never touches the caller's: the caller
// installs it only on success. A save that fails leaves the state exactly as
// it was, stamped properties and template flag included, so a retried save
// stamps once.

#include "fennory/write/doc_state.hpp"
#include "fennory/write/engine_error.hpp"

#include <cstdint>
#include <expected>
#include <fennory/docx.hpp>
#include <fennory/model.hpp>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace fennory::write {

struct OpenedDocx {
    DocState state;
    // In the order the reader raised them.
    std::vector<docx::ImportWarning> warnings;
};

// Reads the package; the state keeps `name` as its file name and what the
// package leaves for the next save. "cannot read .docx: {}" on a package fault.
[[nodiscard]] std::expected<OpenedDocx, EngineError> open_docx(std::span<const std::uint8_t> bytes,
                                                               std::string name);

// As open_docx, then made a new document: no file name, not a template, and
// the properties that tell who made it and when cleared.
[[nodiscard]] std::expected<OpenedDocx, EngineError>
new_from_template(std::span<const std::uint8_t> bytes, std::string name);

bool is_template(const DocState& state);
void set_template(DocState& state, bool flag);

// The modified time (created too when unset; a time that is not W3CDTF, as
// the saved file must hold it, is not stamped), the last author (author too
// when unset; a blank `user` falls back to the editing user), the page count
// and one more revision.
void stamp_core_properties(DocState& state, std::optional<std::string_view> modified,
                           std::optional<std::string_view> user,
                           std::optional<std::uint32_t> pages);

// What a save request does: the template flag when given, the stamp when any
// of its values is given, then the package. On failure nothing is changed.
struct SaveRequest {
    std::optional<std::string> modified{};
    std::optional<std::string> user{};
    std::optional<std::uint32_t> pages{};
    std::optional<bool> template_flag{};
};
[[nodiscard]] std::expected<std::vector<std::uint8_t>, EngineError>
save_as_requested(DocState& state, const SaveRequest& request);

// The package of the state as it is. "cannot write .docx: {}" on failure.
[[nodiscard]] std::expected<std::vector<std::uint8_t>, EngineError>
save_docx(const DocState& state);

// The name to offer the save dialog: the file name's base name with the
// extension the save will have ("Untitled.docx" without a name).
std::string suggested_file_name(const DocState& state);

// Sets the user (trimmed; initials derived from the name when absent or
// blank), or clears it when the name is blank.
void set_user(DocState& state, std::string_view name, std::optional<std::string_view> initials);

// Gives every paragraph of the document the label of its list, or none, for
// as long as the document is written out, without a copy of it: `held`
// takes what each paragraph held, and take_back_list_labels puts it back.
void lend_list_labels(DocState& state, std::vector<std::optional<std::string>>& held);
void take_back_list_labels(DocState& state, std::vector<std::optional<std::string>>& held);

} // namespace fennory::write
