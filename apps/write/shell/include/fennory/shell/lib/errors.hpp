#pragma once

// CommandError: the failure of the file, launch, mobile-host, self-test and
// PDF commands. The page receives text(); callers branch on the kind.

#include <string>
#include <variant>

namespace fennory::shell {

struct CommandError {
    struct Framework {
        std::string text;
    }; // an error of the window host
    struct Unsupported {};
    struct Message {
        std::string text;
    };
    struct Io {
        std::string description;
    };
    struct Base64 {
        std::string description;
    };
    struct NonFilePath {};
    struct Dialog {
        std::string text;
    }; // also a background task that failed
    struct Session {
        std::string text;
    };
    struct NotRecent {
        std::string path;
    };
    using Kind = std::variant<Framework, Unsupported, Message, Io, Base64, NonFilePath, Dialog,
                              Session, NotRecent>;

    Kind kind;

    std::string text() const;
};

} // namespace fennory::shell
