#pragma once

// CommandError: the failure of the file, launch, mobile-host, self-test and
// PDF commands. The page receives text(), or for the save refusals an object
// with the kind's name, the text as "message" and the kind's data
// (rejection_json()); callers branch on the kind.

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
    // Save refusals the page answers with a question of its own: the file is
    // another window's, or it changed on disk since this window read or
    // wrote it.
    struct OpenElsewhere {
        std::string name;   // the file's
        std::string window; // the label of the window that has it
        std::string title;  // that window's
    };
    struct ChangedOnDisk {};
    using Kind = std::variant<Framework, Unsupported, Message, Io, Base64, NonFilePath, Dialog,
                              Session, NotRecent, OpenElsewhere, ChangedOnDisk>;

    Kind kind;

    std::string text() const;
    std::string rejection_json() const;
};

} // namespace fennory::shell
