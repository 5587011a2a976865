#pragma once

// Builders shared by the codec tests: XML fragments in, written XML out.

#include "fennory/docx/import_warning.hpp"

#include <fennory/ooxml.hpp>
#include <gtest/gtest.h>
#include <string>
#include <string_view>
#include <vector>

// Model records are written with designated initialisers that leave unset
// optional members out on purpose.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
// g++ 12 sees optional members of large constant tables as maybe unset.
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"

namespace fennory::docx::fixtures {

inline constexpr std::string_view xml_declaration =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n";

// The root element of a fragment; its prefixes need no declaration.
inline ooxml::XmlElement parse_fragment(std::string_view xml) {
    auto parsed = ooxml::parse_xml_part(xml, "/fragment.xml");
    EXPECT_TRUE(parsed.has_value()) << xml;
    return parsed ? std::move(*parsed) : ooxml::XmlElement{};
}

// What `write` puts after the declaration.
template <class Write>
std::string written(Write&& write) {
    ooxml::XmlWriter writer = ooxml::new_xml_writer();
    write(writer);
    const auto bytes = ooxml::xml_writer_into_bytes(std::move(writer));
    std::string text(bytes.begin(), bytes.end());
    EXPECT_TRUE(text.starts_with(xml_declaration));
    return text.substr(xml_declaration.size());
}

// What `xmllint --noout` says about the bytes: empty when it accepts them
// (it exits with 0 even on namespace errors, so its output is the verdict).
std::string xmllint_messages(const std::vector<std::uint8_t>& bytes);

inline std::vector<std::string> warning_texts(const ImportWarnings& warnings) {
    std::vector<std::string> texts;
    for (const ImportWarning& warning : warnings.list()) {
        texts.push_back(warning.text);
        if (warning.count > 1) texts.back() += " (x" + std::to_string(warning.count) + ")";
    }
    return texts;
}

} // namespace fennory::docx::fixtures
