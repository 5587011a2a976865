#include "gtk/editing_core.hpp"

namespace fennory::shell {
namespace {

// Until the request dispatch is linked in, every request answers that the
// editing core is missing, as an error reply the page can show.
class MissingCore final : public EditingCore {
    std::unique_ptr<EditingSession> new_session() override {
        return std::make_unique<EditingSession>();
    }
    std::string handle_request(std::string_view, EditingSession&) override {
        return R"({"err":{"code":"unavailable","message":"the editing core is not part of this build"}})";
    }
};

} // namespace

std::unique_ptr<EditingCore> desktop_editing_core() {
    return std::make_unique<MissingCore>();
}

} // namespace fennory::shell
