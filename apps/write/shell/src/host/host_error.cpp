/*
 * Turns a host error into one line of English by visiting its variant, where each alternative has
 * its own overload and the two window errors add the label they carry.
 */
#include "fennory/shell/host/host.hpp"

namespace fennory::shell {

std::string HostError::text() const {
    struct Text {
        std::string operator()(const WindowExists& e) const {
            return "a window labelled " + e.label + " already exists";
        }
        std::string operator()(const WindowNotFound& e) const {
            return "window not found: " + e.label;
        }
        std::string operator()(const MessageHandlerRefused&) const {
            return "the web view refused the message handler";
        }
    };
    return std::visit(Text{}, kind);
}

} // namespace fennory::shell
