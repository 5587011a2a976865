#pragma once

#include <cstdint>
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
    // Bytes the zip library cannot open, or an entry of theirs it cannot
    // read, by what they most likely are, as the user knows them: an
    // encrypted document (a compound file holding the encrypted package, or
    // an archive whose entries want a password), a zip archive cut short or
    // broken, anything else.
    struct Unopened {
        enum class Reason : std::uint8_t { password_protected, damaged, not_a_package };
        Reason reason = Reason::not_a_package;
        bool operator==(const Unopened&) const = default;
    };

    using Kind = std::variant<Zip, Xml, InvalidPartName, MissingContentTypes, NoContentType,
                              DuplicatePart, Malformed, Io, Unopened>;

    Kind kind;

    std::string text() const;
    bool operator==(const PackageError&) const = default;
};

} // namespace fennory::ooxml
