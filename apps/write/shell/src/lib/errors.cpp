/*
 * Turns a command error into text for people and into JSON for the caller that was refused.
 * rejection_json builds on text, so both give the same message. Most alternatives become a bare
 * JSON string, while the two that a caller can tell apart by kind become an object.
 */
#include "fennory/shell/lib/errors.hpp"

#include <fennory/json.hpp>

namespace fennory::shell {

std::string CommandError::text() const {
    struct Text {
        std::string operator()(const Framework& e) const { return e.text; }
        std::string operator()(const Unsupported&) const {
            return "not supported on this platform";
        }
        std::string operator()(const Message& e) const { return e.text; }
        std::string operator()(const Io& e) const { return "i/o error: " + e.description; }
        std::string operator()(const Base64& e) const { return "invalid base64: " + e.description; }
        std::string operator()(const NonFilePath&) const {
            return "the dialog returned a non-file path";
        }
        std::string operator()(const Dialog& e) const { return "file dialog failed: " + e.text; }
        std::string operator()(const Session& e) const { return e.text; }
        std::string operator()(const NotRecent& e) const { return "not a recent file: " + e.path; }
        std::string operator()(const OpenElsewhere& e) const {
            return "the file is open in another window: " + e.title;
        }
        std::string operator()(const ChangedOnDisk&) const {
            return "the file was changed on disk since it was opened or saved";
        }
    };
    // Each alternative in kind is matched to its overload by type, so a new alternative needs its
    // own wording above.
    return std::visit(Text{}, kind);
}

// A file changed on disk gives {"kind":"changedOnDisk","message":"..."}; a plain message gives
// just the quoted string.
std::string CommandError::rejection_json() const {
    std::string out;
    const auto member = [&](std::string_view key, std::string_view value) {
        // An empty out marks the first member, so nothing may be written to it before the first
        // call.
        out += out.empty() ? "{" : ",";
        json::write_string(out, key);
        out += ':';
        json::write_string(out, value);
    };
    if (const auto* elsewhere = std::get_if<OpenElsewhere>(&kind)) {
        member("kind", "openElsewhere");
        member("message", text());
        member("name", elsewhere->name);
        member("title", elsewhere->title);
        member("window", elsewhere->window);
    } else if (std::holds_alternative<ChangedOnDisk>(kind)) {
        member("kind", "changedOnDisk");
        member("message", text());
    } else {
        // No member was written on this path, so out holds the string alone and must skip the
        // closing brace below.
        json::write_string(out, text());
        return out;
    }
    return out + "}";
}

} // namespace fennory::shell
