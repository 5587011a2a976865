#include "fennory/write/engine_error.hpp"

#include <cstdio>
#include <string_view>

namespace fennory::write {
namespace {

// A style id is shown quoted and escaped, so that an id made of spaces or
// control characters is still visible in the message.
void append_quoted(std::string& out, std::string_view text) {
    out += '"';
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        case '\0':
            out += "\\0";
            break;
        default:
            if (byte < 0x20 || byte == 0x7F) {
                char escaped[12];
                std::snprintf(escaped, sizeof escaped, "\\u{%x}", static_cast<unsigned>(byte));
                out += escaped;
            } else {
                out += c;
            }
        }
    }
    out += '"';
}

struct TextOf {
    std::string operator()(const EngineError::UnknownBlock& e) const {
        return "unknown block " + std::to_string(e.id);
    }
    std::string operator()(const EngineError::OffsetOutOfRange& e) const {
        return "offset " + std::to_string(e.from) + ".." + std::to_string(e.to) +
               " out of range 0..=" + std::to_string(e.length) + " in block " +
               std::to_string(e.block);
    }
    std::string operator()(const EngineError::UnknownParagraphStyle& e) const {
        std::string out = "unknown paragraph style ";
        append_quoted(out, e.id);
        return out;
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

EngineError not_a_paragraph(std::uint64_t id) {
    return invalid_command("block " + std::to_string(id) + " is not a paragraph");
}

} // namespace fennory::write
