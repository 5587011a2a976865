#pragma once

#include <string>
#include <variant>

namespace fennory::ooxml {

// The one error type of the package layer. `text()` is its display form.
struct PackageError {
    struct Zip {
        std::string error;
        bool operator==(const Zip&) const = default;
    };
    struct Xml {
        std::string part;
        std::string error;
        bool operator==(const Xml&) const = default;
    };
    struct InvalidPartName {
        std::string name;
        std::string reason;
        bool operator==(const InvalidPartName&) const = default;
    };
    struct MissingContentTypes {
        bool operator==(const MissingContentTypes&) const = default;
    };
    struct NoContentType {
        std::string name;
        bool operator==(const NoContentType&) const = default;
    };
    struct DuplicatePart {
        std::string name;
        bool operator==(const DuplicatePart&) const = default;
    };
    struct Malformed {
        std::string part;
        std::string message;
        bool operator==(const Malformed&) const = default;
    };
    struct Io {
        std::string error;
        bool operator==(const Io&) const = default;
    };

    using Kind = std::variant<Zip, Xml, InvalidPartName, MissingContentTypes, NoContentType,
                              DuplicatePart, Malformed, Io>;

    Kind kind;

    std::string text() const;
    bool operator==(const PackageError&) const = default;
};

} // namespace fennory::ooxml
