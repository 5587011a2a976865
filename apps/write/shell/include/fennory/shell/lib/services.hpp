#pragma once

// The editing core behind "dispatch": a narrow interface, so that the
// shell's tests run with a stand-in and the program wires the real one in.

#include <expected>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace fennory::shell {

// One window's editing state, owned by the core.
class EditingSession {
public:
    virtual ~EditingSession() = default;
};

class EditingCore {
public:
    virtual ~EditingCore() = default;
    // The session of a new blank document.
    virtual std::unique_ptr<EditingSession> new_session() = 0;
    // Runs one request text; the reply text is {"ok":...} or {"err":...}.
    virtual std::string handle_request(std::string_view request, EditingSession& session) = 0;
};

} // namespace fennory::shell
