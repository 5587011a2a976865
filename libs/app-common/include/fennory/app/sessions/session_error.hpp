#pragma once

#include <string>
#include <variant>

namespace fennory::app {

// The one error of the session directory's files. `text()` is what the
// page is shown, so it never carries a file's contents.
struct SessionError {
    struct InvalidId {
        std::string id;
        bool operator==(const InvalidId&) const = default;
    };
    struct InvalidName {
        std::string name;
        bool operator==(const InvalidName&) const = default;
    };
    // The operating system's description of an I/O failure, or why a
    // record could not be written.
    struct Storage {
        std::string message;
        bool operator==(const Storage&) const = default;
    };
    struct Corrupt {
        std::string file;
        std::string message;
        bool operator==(const Corrupt&) const = default;
    };

    using Kind = std::variant<InvalidId, InvalidName, Storage, Corrupt>;

    Kind kind;

    std::string text() const;
    bool operator==(const SessionError&) const = default;
};

} // namespace fennory::app
