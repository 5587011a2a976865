/*
 * Parses any bytes as one XML part: a refusal must carry a message, and a tree that is built gets
 * searched, read for text and copied, with the results discarded.
 */
#include "fennory/ooxml/xml.hpp"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto root = fennory::ooxml::parse_xml_part({data, size}, "/fuzz.xml");
    if (!root) {
        if (root.error().text().empty()) std::abort();
        return 0;
    }
    // Walk what was built: every navigation must stay inside the tree.
    (void)fennory::ooxml::xml_find_descendant(*root, "t");
    (void)fennory::ooxml::xml_text(*root);
    for (const auto& attribute : root->attributes)
        (void)fennory::ooxml::parse_on_off(attribute.value);
    // Copying the root, then destroying both trees on return, exercises node ownership too.
    const fennory::ooxml::XmlElement copy = *root;
    (void)fennory::ooxml::xml_qualified_name(copy);
    return 0;
}
