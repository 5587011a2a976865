/*
 * Turns an EngineError into one line of text: text() visits the error's variant and the matching
 * overload of TextOf builds the message from the fields it carries. A helper below builds the
 * error for a block of the wrong kind.
 */
#include "fennory/write/engine_error.hpp"

#include "fennory/json/error.hpp"

namespace fennory::write {
namespace {

// There is no catch-all overload, so std::visit compiles only while each alternative of the
// variant has its own one here.
struct TextOf {
    std::string operator()(const EngineError::UnknownBlock& e) const {
        return "unknown block " + std::to_string(e.id);
    }
    std::string operator()(const EngineError::OffsetOutOfRange& e) const {
        // The upper bound is inclusive because an offset equal to the length is valid: 3..12 in
        // block 7 of length 10 gives "offset 3..12 out of range 0..=10 in block 7".
        return "offset " + std::to_string(e.from) + ".." + std::to_string(e.to) +
               " out of range 0..=" + std::to_string(e.length) + " in block " +
               std::to_string(e.block);
    }
    std::string operator()(const EngineError::UnknownParagraphStyle& e) const {
        return "unknown paragraph style " + json::quoted(e.id);
    }
    std::string operator()(const EngineError::UnknownMedia& e) const {
        return "unknown media " + std::to_string(e.id);
    }
    std::string operator()(const EngineError::InvalidCommand& e) const {
        return "invalid command: " + e.message;
    }
    std::string operator()(const EngineError::BadRequest& e) const {
        return "bad request: " + e.message;
    }
    std::string operator()(const EngineError::InvalidDocument& e) const {
        return "invalid document: " + e.message;
    }
    std::string operator()(const EngineError::CannotReadDocx& e) const {
        return "cannot read .docx: " + e.message;
    }
    std::string operator()(const EngineError::CannotWriteDocx& e) const {
        return "cannot write .docx: " + e.message;
    }
};

} // namespace

std::string EngineError::text() const {
    return std::visit(TextOf{}, kind);
}

// For an id that does name a block, only of another kind; an id without a block is UnknownBlock
// instead.
EngineError not_a_paragraph(std::uint64_t id) {
    return invalid_command("block " + std::to_string(id) + " is not a paragraph");
}

} // namespace fennory::write
