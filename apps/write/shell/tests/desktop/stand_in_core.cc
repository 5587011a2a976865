// The desktop program with a stand-in editing core, for testing the window
// host on its own: every request answers a clean document state.

#include "gtk/editing_core.hpp"

namespace fennory::shell {
namespace {

class CleanDocumentCore final : public EditingCore {
    std::unique_ptr<EditingSession> new_session() override {
        return std::make_unique<EditingSession>();
    }
    std::string handle_request(std::string_view, EditingSession&) override {
        return R"({"ok":{"type":"documentState","revision":0,"dirty":false}})";
    }
};

} // namespace

std::unique_ptr<EditingCore> desktop_editing_core() {
    return std::make_unique<CleanDocumentCore>();
}

} // namespace fennory::shell
