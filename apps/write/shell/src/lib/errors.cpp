#include "fennory/shell/lib/errors.hpp"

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
    };
    return std::visit(Text{}, kind);
}

} // namespace fennory::shell
