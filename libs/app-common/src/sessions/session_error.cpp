#include "fennory/app/sessions/session_error.hpp"

namespace fennory::app {
namespace {

struct Display {
    std::string operator()(const SessionError::InvalidId& e) const {
        return "invalid document id " + e.id;
    }
    std::string operator()(const SessionError::InvalidName& e) const {
        return "invalid storage name " + e.name;
    }
    std::string operator()(const SessionError::Storage& e) const {
        return "storage error: " + e.message;
    }
    std::string operator()(const SessionError::Corrupt& e) const {
        return "corrupt " + e.file + ": " + e.message;
    }
};

} // namespace

std::string SessionError::text() const {
    return std::visit(Display{}, kind);
}

} // namespace fennory::app
