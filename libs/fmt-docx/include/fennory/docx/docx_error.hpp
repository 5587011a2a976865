#pragma once

#include <fennory/ooxml.hpp>
#include <string>
#include <variant>

namespace fennory::docx {

// The one error of reading or writing a .docx package. Content never fails a
// read; only the package itself, a needed part that does not parse or a main
// part without a body do. `text()` is the display form shown to the user.
struct DocxError {
    struct Package {
        ooxml::PackageError error;
        bool operator==(const Package&) const = default;
    };
    struct Xml {
        std::string part;
        std::string error;
        bool operator==(const Xml&) const = default;
    };
    struct MissingPart {
        std::string text;
        bool operator==(const MissingPart&) const = default;
    };
    struct Malformed {
        std::string part;
        std::string message;
        bool operator==(const Malformed&) const = default;
    };
    struct InvalidDocument {
        std::string text;
        bool operator==(const InvalidDocument&) const = default;
    };
    struct Io {
        std::string error;
        bool operator==(const Io&) const = default;
    };

    using Kind = std::variant<Package, Xml, MissingPart, Malformed, InvalidDocument, Io>;

    Kind kind;

    std::string text() const;
    bool operator==(const DocxError&) const = default;
};

// A package error met while a part is parsed keeps its kind where the two
// layers share one (XML, malformed part); anything else is wrapped.
DocxError docx_error_from_package(ooxml::PackageError error);

} // namespace fennory::docx
