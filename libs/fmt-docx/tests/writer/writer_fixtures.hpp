#pragma once

// Documents built in memory and saved, with the saved parts as text, for
// byte-exact checks of the writer's XML.

#include "codecs/sections.hpp"

#include <fennory/docx.hpp>
#include <fennory/model.hpp>
#include <fennory/ooxml.hpp>
#include <gtest/gtest.h>
#include <map>
#include <string>
#include <string_view>
#include <vector>

// Model records are written with designated initialisers that leave unset
// optional members out on purpose.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
// g++ 12 sees optional members of large constant tables as maybe unset.
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"

namespace fennory::docx::fixtures {

// No styles, the default page, one section.
inline model::Document document(model::BlockList body = {}) {
    model::Document doc = model::document_new(model::StyleSheet{}, default_page_setup());
    doc.body = std::move(body);
    model::normalize_sections(doc);
    return doc;
}

inline model::Paragraph paragraph(std::uint64_t id, std::vector<model::Inline> inlines = {}) {
    return model::Paragraph{.id = id, .props = {}, .inlines = std::move(inlines), .listLabel = {}};
}

inline model::Run text_run(std::string text) {
    return model::Run{.props = {}, .text = std::move(text), .style = {}, .link = {}};
}

struct SavedPackage {
    ooxml::Package package;

    // The part's text; empty when it is missing.
    std::string part(std::string_view name) const {
        const auto part_name = ooxml::part_name_from_str(name);
        const ooxml::Part* found = part_name ? ooxml::find_part(package, *part_name) : nullptr;
        if (found == nullptr) return {};
        return std::string(found->data.begin(), found->data.end());
    }
    bool has(std::string_view name) const { return !part(name).empty(); }

    std::vector<std::string> part_names() const {
        std::vector<std::string> names;
        for (const auto& item : package.parts)
            names.push_back(item.name.str());
        return names;
    }

    // "rId1 styles.xml" per relationship: the id and the target.
    std::vector<std::string> relationships(std::string_view source) const {
        std::vector<std::string> list;
        const auto* found = ooxml::part_relationships(package, *ooxml::part_name_from_str(source));
        if (found == nullptr) return list;
        for (const auto& item : *found)
            list.push_back(item.id + " " + item.target);
        return list;
    }

    std::string content_type(std::string_view name) const {
        const auto* found = ooxml::find_part(package, *ooxml::part_name_from_str(name));
        return found == nullptr ? std::string() : found->content_type;
    }

    // The children of w:body before the final w:sectPr.
    std::string body() const {
        const std::string xml = part("/word/document.xml");
        const std::size_t start = xml.find("<w:body>");
        const std::size_t end = xml.rfind("<w:sectPr");
        if (start == std::string::npos || end == std::string::npos) return {};
        return xml.substr(start + 8, end - start - 8);
    }

    // The root element's children of a story part.
    std::string inside(std::string_view name, std::string_view root) const {
        const std::string xml = part(name);
        const std::size_t open = xml.find(std::string("<") + std::string(root));
        const std::size_t start = xml.find('>', open);
        const std::size_t end = xml.rfind(std::string("</") + std::string(root));
        if (open == std::string::npos || end == std::string::npos) return {};
        return xml.substr(start + 1, end - start - 1);
    }
};

inline SavedPackage save(const model::Document& doc, const DocxRemainder& remainder = {}) {
    auto bytes = write_docx(doc, remainder);
    EXPECT_TRUE(bytes.has_value()) << (bytes ? "" : bytes.error().text());
    if (!bytes) return {};
    auto package = ooxml::read_package(*bytes);
    EXPECT_TRUE(package.has_value());
    return {package ? std::move(*package) : ooxml::Package{}};
}

// The body XML of a document holding just these blocks.
inline std::string body_xml(model::BlockList blocks) {
    return save(document(std::move(blocks))).body();
}

} // namespace fennory::docx::fixtures
