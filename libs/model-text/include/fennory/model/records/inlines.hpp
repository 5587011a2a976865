#pragma once

// The content of a paragraph: runs, pictures, drawings, breaks, fields, note
// references and the marks of comment ranges and bookmarks. Include
// "fennory/model/records/blocks.hpp" rather than this header: a drawing (declared
// here, defined in drawing.hpp) holds blocks of its own.
//
// Positions in a paragraph count the Unicode scalar values of run text and
// one for every other inline.

#include "fennory/model/records/box.hpp"
#include "fennory/model/records/graphics.hpp"
#include "fennory/model/records/numbering.hpp"
#include "fennory/model/records/properties.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <variant>

namespace fennory::model {

struct Drawing;

struct UrlTarget {
    std::string url{};
    bool operator==(const UrlTarget&) const = default;
};
// A bookmark name in this document.
struct BookmarkTarget {
    std::string name{};
    bool operator==(const BookmarkTarget&) const = default;
};
struct EmailTarget {
    std::string address{};
    std::optional<std::string> subject{};
    bool operator==(const EmailTarget&) const = default;
};
using LinkTarget = std::variant<UrlTarget, BookmarkTarget, EmailTarget>;

// Not a container: every run of a link carries an equal Hyperlink.
struct Hyperlink {
    LinkTarget target;
    std::optional<std::string> tooltip{};
    // Held as a HYPERLINK field rather than a hyperlink element.
    bool field = false;

    bool operator==(const Hyperlink&) const = default;
};

struct Run {
    RunProperties props{};
    std::string text{};
    // Id of the character style.
    std::optional<std::string> style{};
    // Boxed: few runs are links, and every run would carry its size.
    std::optional<Box<Hyperlink>> link{};

    bool operator==(const Run&) const = default;
};

enum class BreakKind : std::uint8_t { line, page, column };

// The kinds a field computes; members stand for the instruction's argument
// and switches.
namespace field {
struct Page {
    bool operator==(const Page&) const = default;
};
struct NumPages {
    bool operator==(const NumPages&) const = default;
};
struct Date {
    // The date picture.
    std::optional<std::string> format{};
    bool operator==(const Date&) const = default;
};
struct Time {
    std::optional<std::string> format{};
    bool operator==(const Time&) const = default;
};
struct FileName {
    bool operator==(const FileName&) const = default;
};
struct Author {
    bool operator==(const Author&) const = default;
};
struct Title {
    bool operator==(const Title&) const = default;
};
struct Subject {
    bool operator==(const Subject&) const = default;
};
struct Keywords {
    bool operator==(const Keywords&) const = default;
};
struct Comments {
    bool operator==(const Comments&) const = default;
};
struct LastSavedBy {
    bool operator==(const LastSavedBy&) const = default;
};
struct SaveDate {
    std::optional<std::string> format{};
    bool operator==(const SaveDate&) const = default;
};
struct DocProperty {
    std::string name{};
    bool operator==(const DocProperty&) const = default;
};
struct Ref {
    std::string bookmark{};
    bool hyperlink = false;
    bool number = false;
    bool relative = false;
    bool full = false;
    bool position = false;
    bool operator==(const Ref&) const = default;
};
struct PageRef {
    std::string bookmark{};
    bool hyperlink = false;
    bool operator==(const PageRef&) const = default;
};
struct NoteRef {
    std::string bookmark{};
    bool hyperlink = false;
    bool formatted = false;
    bool operator==(const NoteRef&) const = default;
};
struct Seq {
    std::string identifier{};
    std::optional<NumberFormat> format{};
    std::optional<std::uint32_t> reset{};
    bool current = false;
    bool hidden = false;
    std::optional<std::uint8_t> headingReset{};
    bool operator==(const Seq&) const = default;
};
struct SectionPages {
    bool operator==(const SectionPages&) const = default;
};
struct StyleRef {
    std::string style{};
    bool last = false;
    bool number = false;
    bool operator==(const StyleRef&) const = default;
};
} // namespace field

using FieldKind =
    std::variant<field::Page, field::NumPages, field::Date, field::Time, field::FileName,
                 field::Author, field::Title, field::Subject, field::Keywords, field::Comments,
                 field::LastSavedBy, field::SaveDate, field::DocProperty, field::Ref,
                 field::PageRef, field::NoteRef, field::Seq, field::SectionPages, field::StyleRef>;

struct Field {
    FieldKind kind;
    // The current result as shown.
    std::string cached{};
    RunProperties props{};
    // Updates leave the result unchanged.
    bool locked = false;

    bool operator==(const Field&) const = default;
};

enum class NoteKind : std::uint8_t { foot, end };

// The reference mark of a footnote or endnote; repeats the note's kind.
struct NoteRef {
    std::uint32_t id = 0;
    NoteKind kind = NoteKind::foot;
    RunProperties props{};
    // The reference shows `mark`, not the note's number, and the note
    // takes no number.
    bool customMark = false;
    // Kept apart from the text that follows, so that text of the same
    // formatting after it, typed or read, never joins it.
    std::string mark{};

    bool operator==(const NoteRef&) const = default;
};

struct CommentStart {
    std::uint32_t id = 0;
    bool operator==(const CommentStart&) const = default;
};
struct CommentEnd {
    std::uint32_t id = 0;
    bool operator==(const CommentEnd&) const = default;
};
struct BookmarkStart {
    std::uint32_t id = 0;
    std::string name{};
    bool operator==(const BookmarkStart&) const = default;
};
struct BookmarkEnd {
    std::uint32_t id = 0;
    bool operator==(const BookmarkEnd&) const = default;
};

// A picture, in line with the text or floating (with an anchor).
struct InlineImage {
    // Id in the document's media store.
    std::uint32_t media = 0;
    std::int64_t width = 0;
    std::int64_t height = 0;
    std::optional<std::string> alt{};
    std::optional<std::string> name{};
    std::optional<Anchor> anchor{};
    bool hidden = false;
    PictureFormat format{};
    std::optional<Hyperlink> link{};
    bool decorative = false;

    bool operator==(const InlineImage&) const = default;
};

// The kinds in their order. A picture is boxed because it is large and
// rare, so that every run stays small; a drawing because it is large and
// holds blocks of its own.
using Inline = std::variant<Run, Box<InlineImage>, Box<Drawing>, BreakKind, Field, NoteRef,
                            CommentStart, CommentEnd, BookmarkStart, BookmarkEnd>;

// The picture an inline holds, or none.
inline const InlineImage* image_in(const Inline& item) {
    const auto* boxed = std::get_if<Box<InlineImage>>(&item);
    return boxed ? boxed->get() : nullptr;
}
inline InlineImage* image_in(Inline& item) {
    auto* boxed = std::get_if<Box<InlineImage>>(&item);
    return boxed ? boxed->get() : nullptr;
}

} // namespace fennory::model
