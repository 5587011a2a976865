/*
 * Builds small Word packages in memory from XML snippets, reads them with the real reader and
 * gives tests short ways to look at the result. A test wraps its snippets with run and para, hands
 * the body to PackageBuilder, adds parts and relationships, and calls read, or read_body when the
 * body is enough. The builder gathers relationships per source part and writes them into a copy of
 * the package when the bytes are asked for, so parts and relationships may be added in either
 * order. The lookup helpers return pointers and references into what was read, so the DocxRead
 * must outlive them.
 */
#pragma once

// Small .docx packages built in memory from XML snippets, for reader tests.

#include <cstdint>
#include <fennory/docx/reader.hpp>
#include <fennory/model.hpp>
#include <fennory/ooxml.hpp>
#include <gtest/gtest.h>
#include <string>
#include <string_view>
#include <vector>

namespace fennory::docx::fixtures {

// Begins with a space so that it can follow a root element's name directly. Snippets can use these
// prefixes without declaring them; others, such as dgm, need their own declaration.
inline constexpr std::string_view namespaces =
    R"( xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main")"
    R"( xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships")"
    R"( xmlns:wp="http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing")"
    R"( xmlns:a="http://schemas.openxmlformats.org/drawingml/2006/main")"
    R"( xmlns:pic="http://schemas.openxmlformats.org/drawingml/2006/picture")"
    R"( xmlns:wps="http://schemas.microsoft.com/office/word/2010/wordprocessingShape")"
    R"( xmlns:wpg="http://schemas.microsoft.com/office/word/2010/wordprocessingGroup")"
    R"( xmlns:wpc="http://schemas.microsoft.com/office/word/2010/wordprocessingCanvas")"
    R"( xmlns:mc="http://schemas.openxmlformats.org/markup-compatibility/2006")"
    R"( xmlns:w14="http://schemas.microsoft.com/office/word/2010/wordml")"
    R"( xmlns:w15="http://schemas.microsoft.com/office/word/2012/wordml")"
    R"( xmlns:wp14="http://schemas.microsoft.com/office/word/2010/wordprocessingDrawing")";

// Ends in a slash because the last segment of a type is appended to it: "image" gives the full
// image relationship type.
inline constexpr std::string_view rel_base =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";
inline constexpr std::string_view main_type =
    "application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml";

// The root element `root` (such as "w:document") around `content`.
inline std::string xml_part(std::string_view root, std::string_view content) {
    // With root "w:document" the text ends up as the XML declaration, <w:document ...namespaces>,
    // the content and </w:document>. The content is inserted as it stands, so it must already be
    // well-formed XML.
    std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<";
    xml += root;
    xml += namespaces;
    xml += ">";
    xml += content;
    xml += "</";
    xml += root;
    xml += ">";
    return xml;
}

// The text must be a valid part name, since the parse result is unwrapped without a check.
inline ooxml::PartName part_name(std::string_view text) {
    return ooxml::part_name_from_str(text).value();
}

// A package with a main part at /word/document.xml; parts and relationships
// of the main part are added by the test.
class PackageBuilder {
public:
    // The type can be replaced to test how a main part of another content type is read.
    explicit PackageBuilder(std::string_view body_xml, std::string_view type = main_type) {
        const std::string document =
            xml_part("w:document", "<w:body>" + std::string(body_xml) + "</w:body>");
        add_part("/word/document.xml", type, document);
        // The reader finds the main part through this package-level relationship. Its target has
        // no leading slash because it is relative to the package root.
        ooxml::add_relationship(ooxml::package_relationships_mut(package_),
                                std::string(rel_base) + "officeDocument", "word/document.xml",
                                false);
    }

    // Returns the builder so that calls can be chained, as relate and add_related do.
    PackageBuilder& add_part(std::string_view name, std::string_view type,
                             std::string_view content) {
        ooxml::put_part_str(package_, part_name(name), type,
                            std::vector<std::uint8_t>(content.begin(), content.end()));
        return *this;
    }

    // A relationship of `source` (the main part by default); `type` is the
    // last segment of the relationship type.
    PackageBuilder& relate(std::string_view id, std::string_view type, std::string_view target,
                           bool external = false, std::string_view source = "/word/document.xml") {
        // The first relationship of a source creates its list. Ids are not checked for duplicates,
        // and the list reaches the package in bytes().
        auto& list = relationships_[std::string(source)];
        list.push_back({.id = std::string(id),
                        .type = std::string(rel_base) + std::string(type),
                        .target = std::string(target),
                        .external = external});
        return *this;
    }

    // Adds the part and the main part's relationship to it.
    PackageBuilder& add_related(std::string_view id, std::string_view type, std::string_view name,
                                std::string_view content_type, std::string_view content) {
        // The part's absolute name also serves as the relationship's target, so it does not depend
        // on the folder of the source.
        add_part(name, content_type, content);
        return relate(id, type, name);
    }

    // Works on a copy of the package, so it can be called more than once and the builder can still
    // be added to afterwards.
    std::vector<std::uint8_t> bytes() const {
        ooxml::Package package = package_;
        for (const auto& [source, list] : relationships_)
            ooxml::set_part_relationships(package, part_name(source), list);
        return ooxml::write_package(package).value();
    }

    // A failed read marks the test as failed and returns an empty DocxRead, so the test goes on
    // and must not take the body's blocks for granted.
    DocxRead read() const {
        auto read = read_docx(bytes());
        EXPECT_TRUE(read.has_value()) << (read ? "" : read.error().text());
        return read ? std::move(*read) : DocxRead{};
    }

private:
    ooxml::Package package_;
    std::map<std::string, ooxml::Relationships> relationships_;
};

inline DocxRead read_body(std::string_view body_xml) {
    return PackageBuilder(body_xml).read();
}

// The codes of the warnings, in order.
inline std::vector<std::string> warning_codes(const std::vector<ImportWarning>& warnings) {
    std::vector<std::string> codes;
    for (const auto& warning : warnings)
        codes.push_back(warning.code);
    return codes;
}

// Gives the first warning with the code, or null when there is none. The pointer is into the
// caller's vector.
inline const ImportWarning* find_warning(const std::vector<ImportWarning>& warnings,
                                         std::string_view code) {
    for (const auto& warning : warnings)
        if (warning.code == code) return &warning;
    return nullptr;
}

// std::get throws when the block is of another kind, which fails the test instead of reading the
// wrong type.
inline const model::Paragraph& paragraph_at(const model::BlockList& blocks, std::size_t index) {
    return std::get<model::Paragraph>(blocks.at(index));
}

// The text of a paragraph's runs, with one character per other inline:
// "|" for a break, "[" / "]" for bookmark marks, "<" / ">" for comment
// marks, "#" for a field, "^" for a note reference, "*" for a picture or
// drawing.
inline std::string inline_text(const model::Paragraph& paragraph) {
    std::string text;
    for (const auto& item : paragraph.inlines) {
        std::visit(
            [&](const auto& value) {
                using T = std::decay_t<decltype(value)>;
                // The branches are resolved per alternative at compile time, because value.text
                // exists for runs but not for the others. The last branch takes whatever has no
                // branch of its own.
                if constexpr (std::is_same_v<T, model::Run>)
                    text += value.text;
                else if constexpr (std::is_same_v<T, model::BreakKind>)
                    text += '|';
                else if constexpr (std::is_same_v<T, model::BookmarkStart>)
                    text += '[';
                else if constexpr (std::is_same_v<T, model::BookmarkEnd>)
                    text += ']';
                else if constexpr (std::is_same_v<T, model::CommentStart>)
                    text += '<';
                else if constexpr (std::is_same_v<T, model::CommentEnd>)
                    text += '>';
                else if constexpr (std::is_same_v<T, model::Field>)
                    text += '#';
                else if constexpr (std::is_same_v<T, model::NoteRef>)
                    text += '^';
                else
                    text += '*';
            },
            item);
    }
    return text;
}

// T has to be the type the inline variant stores, which is why drawings are asked for as
// model::Box<model::Drawing>. Pictures are the exception: they go through image_in.
template <class T>
std::vector<const T*> inlines_of(const model::Paragraph& paragraph) {
    std::vector<const T*> found;
    for (const auto& item : paragraph.inlines) {
        if constexpr (std::is_same_v<T, model::InlineImage>) {
            if (const auto* value = model::image_in(item)) found.push_back(value);
        } else if (const auto* value = std::get_if<T>(&item)) {
            found.push_back(value);
        }
    }
    return found;
}

// The text is not escaped, so it must not contain markup characters. xml:space keeps spaces at
// either end of it.
inline std::string run(std::string_view text) {
    return "<w:r><w:t xml:space=\"preserve\">" + std::string(text) + "</w:t></w:r>";
}

inline std::string para(std::string_view content) {
    return "<w:p>" + std::string(content) + "</w:p>";
}

} // namespace fennory::docx::fixtures
