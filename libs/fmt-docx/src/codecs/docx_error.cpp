/*
 * Turns a DocxError into message text and converts errors of the package layer into DocxError. The
 * visitor in text() has one overload per alternative of kind, so an alternative added without its
 * overload stops the build.
 */
#include "fennory/docx/docx_error.hpp"

namespace fennory::docx {

std::string DocxError::text() const {
    struct Visitor {
        std::string operator()(const Package& e) const { return e.error.text(); }
        std::string operator()(const Xml& e) const {
            return "xml error in " + e.part + ": " + e.error;
        }
        std::string operator()(const MissingPart& e) const { return "missing part: " + e.text; }
        std::string operator()(const Malformed& e) const {
            return "malformed " + e.part + ": " + e.message;
        }
        std::string operator()(const InvalidDocument& e) const {
            return "invalid document: " + e.text;
        }
        std::string operator()(const Io& e) const { return "i/o error: " + e.error; }
    };
    return std::visit(Visitor{}, kind);
}

// Takes the error by value so that its strings can be moved out. XML and malformed errors become
// the matching docx kinds and get that wording from text().
DocxError docx_error_from_package(ooxml::PackageError error) {
    if (auto* xml = std::get_if<ooxml::PackageError::Xml>(&error.kind)) {
        return DocxError{
            DocxError::Xml{.part = std::move(xml->part), .error = std::move(xml->error)}};
    }
    if (auto* bad = std::get_if<ooxml::PackageError::Malformed>(&error.kind)) {
        return DocxError{
            DocxError::Malformed{.part = std::move(bad->part), .message = std::move(bad->message)}};
    }
    // Neither get_if matched, so nothing has been moved out of error yet.
    return DocxError{DocxError::Package{.error = std::move(error)}};
}

} // namespace fennory::docx
