#include "gtk/editing_core.hpp"

#include <fennory/write/dispatch/handle_request.hpp>

namespace fennory::shell {
namespace {

// The editing core itself: each window's session is an edit session of the
// request dispatch, and every "dispatch" call runs through it.
class DispatchCore final : public EditingCore {
    struct Session final : EditingSession {
        dispatch::EditSession edit;
    };

    std::unique_ptr<EditingSession> new_session() override { return std::make_unique<Session>(); }
    std::string handle_request(std::string_view request, EditingSession& session) override {
        return dispatch::handle_request(static_cast<Session&>(session).edit, request);
    }
};

} // namespace

std::unique_ptr<EditingCore> desktop_editing_core() {
    return std::make_unique<DispatchCore>();
}

} // namespace fennory::shell
