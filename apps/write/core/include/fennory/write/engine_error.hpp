#pragma once

// The one error type of the editing engine. Every refusal is a value of a
// kind that carries its data, so callers (the request dispatch above all)
// branch on the reason and give each kind its own code; `text()` is the
// message the user sees.

#include <cstdint>
#include <string>
#include <variant>

namespace fennory::write {

struct EngineError {
    // An id that names no block (or no node of the sort a command needs).
    struct UnknownBlock {
        std::uint64_t id = 0;
        bool operator==(const UnknownBlock&) const = default;
    };
    // A character range that does not fit its paragraph.
    struct OffsetOutOfRange {
        std::uint32_t from = 0;
        std::uint32_t to = 0;
        std::uint64_t length = 0;
        std::uint64_t block = 0;
        bool operator==(const OffsetOutOfRange&) const = default;
    };
    struct UnknownParagraphStyle {
        std::string id;
        bool operator==(const UnknownParagraphStyle&) const = default;
    };
    struct UnknownMedia {
        std::uint32_t id = 0;
        bool operator==(const UnknownMedia&) const = default;
    };
    // Every other refusal of a command, with the handler's message.
    struct InvalidCommand {
        std::string message;
        bool operator==(const InvalidCommand&) const = default;
    };
    // Command data that cannot be decoded (image bytes that are not base64).
    struct BadRequest {
        std::string message;
        bool operator==(const BadRequest&) const = default;
    };
    // A loaded document that breaks an invariant.
    struct InvalidDocument {
        std::string message;
        bool operator==(const InvalidDocument&) const = default;
    };
    struct CannotReadDocx {
        std::string message;
        bool operator==(const CannotReadDocx&) const = default;
    };
    struct CannotWriteDocx {
        std::string message;
        bool operator==(const CannotWriteDocx&) const = default;
    };

    using Kind =
        std::variant<UnknownBlock, OffsetOutOfRange, UnknownParagraphStyle, UnknownMedia,
                     InvalidCommand, BadRequest, InvalidDocument, CannotReadDocx, CannotWriteDocx>;

    Kind kind;

    std::string text() const;
    bool operator==(const EngineError&) const = default;
};

// Cold, as refusals are: the paths that make one leave the code a command
// runs when it succeeds.
[[gnu::cold]] inline EngineError unknown_block(std::uint64_t id) {
    return {EngineError::UnknownBlock{id}};
}
[[gnu::cold]] inline EngineError invalid_command(std::string message) {
    return {EngineError::InvalidCommand{std::move(message)}};
}
[[gnu::cold]] inline EngineError bad_request(std::string message) {
    return {EngineError::BadRequest{std::move(message)}};
}
// "block {} is not a paragraph", the refusal every text command shares.
[[gnu::cold]] EngineError not_a_paragraph(std::uint64_t id);

} // namespace fennory::write
