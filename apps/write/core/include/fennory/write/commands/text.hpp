#pragma once

// Commands on the text of one paragraph. Ranges are offsets in the
// paragraph (Unicode scalar values of run text, one for every other
// inline), `from` before `to`; what a range must hold is the handler's to
// check, the command only carries it.

#include <cstdint>
#include <fennory/model.hpp>
#include <optional>
#include <string>

namespace fennory::write {

struct InsertText {
    std::uint64_t block = 0;
    std::uint32_t offset = 0;
    std::string text{};
    std::optional<model::Box<model::RunProperties>> props{};
    // A character style id, used together with `props`.
    std::optional<std::string> style{};
    std::optional<model::Box<model::Hyperlink>> link{};

    bool operator==(const InsertText&) const = default;
};

struct DeleteText {
    std::uint64_t block = 0;
    std::uint32_t from = 0;
    std::uint32_t to = 0;

    bool operator==(const DeleteText&) const = default;
};

// An empty text deletes the range.
struct ReplaceText {
    std::uint64_t block = 0;
    std::uint32_t from = 0;
    std::uint32_t to = 0;
    std::string text{};

    bool operator==(const ReplaceText&) const = default;
};

// `patch` sets what it names and leaves the rest.
struct SetRunProps {
    std::uint64_t block = 0;
    std::uint32_t from = 0;
    std::uint32_t to = 0;
    model::RunProperties patch{};

    bool operator==(const SetRunProps&) const = default;
};

struct ClearFormatting {
    std::uint64_t block = 0;
    std::uint32_t from = 0;
    std::uint32_t to = 0;
    // Also reset the paragraph's properties.
    bool paragraph = false;
    // With `paragraph`: keep the paragraph's style and numbering.
    bool keepStyle = false;

    bool operator==(const ClearFormatting&) const = default;
};

enum class TextCase : std::uint8_t { sentence, lower, upper, capitalize, toggle };

struct ChangeCase {
    std::uint64_t block = 0;
    std::uint32_t from = 0;
    std::uint32_t to = 0;
    TextCase case_ = TextCase::sentence; // JSON key "case"

    bool operator==(const ChangeCase&) const = default;
};

} // namespace fennory::write
