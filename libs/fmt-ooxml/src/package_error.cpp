/*
 * Turns a PackageError into one line of text by visiting the kind of failure it holds.
 */
#include "fennory/ooxml/package_error.hpp"

namespace fennory::ooxml {
namespace {

// One overload for each kind of error. std::visit needs a call for every alternative of the
// variant, so a new kind without an overload here does not compile.
struct Display {
    std::string operator()(const PackageError::Zip& e) const { return "zip error: " + e.error; }
    std::string operator()(const PackageError::Xml& e) const {
        return "xml error in " + e.part + ": " + e.error;
    }
    std::string operator()(const PackageError::InvalidPartName& e) const {
        return "invalid part name " + e.name + ": " + e.reason;
    }
    std::string operator()(const PackageError::MissingContentTypes&) const {
        return "package has no [Content_Types].xml";
    }
    std::string operator()(const PackageError::NoContentType& e) const {
        return "no content type for part " + e.name;
    }
    std::string operator()(const PackageError::DuplicatePart& e) const {
        return "duplicate part " + e.name;
    }
    std::string operator()(const PackageError::Malformed& e) const {
        return "malformed " + e.part + ": " + e.message;
    }
    std::string operator()(const PackageError::Io& e) const { return "i/o error: " + e.error; }
    std::string operator()(const PackageError::Unopened& e) const {
        switch (e.reason) {
        case PackageError::Unopened::Reason::password_protected:
            return "the document is protected with a password";
        case PackageError::Unopened::Reason::damaged:
            return "the file is damaged or incomplete";
        // Leaves the switch for the return after it, which also gives a text for a value that
        // matches no case, so the function cannot run off its end.
        case PackageError::Unopened::Reason::not_a_package:
            break;
        }
        return "the file is not a Word document";
    }
};

} // namespace

std::string PackageError::text() const {
    return std::visit(Display{}, kind);
}

} // namespace fennory::ooxml
