/*
 * Decides whether a preset name or a custom geometry text may be stored with a drawing. Both
 * checks only read their input and return nothing or an error, so callers run them before they
 * change the document.
 */
#include "handlers/drawing/geometry.hpp"

#include <fennory/core.hpp>
#include <fennory/ooxml.hpp>
#include <fennory/text/white_space.hpp>
#include <string>
#include <vector>

namespace fennory::write {

std::expected<void, EngineError> check_preset(std::string_view name) {
    // "line" is drawn as a stroke and has no outline of its own.
    if (name == "line" || core::preset_geometry(name)) return {};
    return std::unexpected(invalid_command("invalid preset " + std::string(name)));
}

std::expected<void, EngineError> check_custom_geometry(std::string_view text) {
    const auto invalid = [] { return std::unexpected(invalid_command("invalid custom geometry")); };
    // Parsed inside a wrapper so that anything after the element shows as a
    // second child instead of going unread.
    constexpr std::string_view wrapper = "fennory-geometry";
    // The wrapper's name is refused because text holding its end tag could close the wrapper early
    // and put content outside it. The other patterns are searched in the raw text, before parsing.
    if (text.find("<?") != std::string_view::npos || text.find("<!") != std::string_view::npos ||
        text.find("]]>") != std::string_view::npos || text.find(wrapper) != std::string_view::npos)
        return invalid();
    std::string wrapped = "<" + std::string(wrapper) + ">";
    wrapped += text;
    wrapped += "</" + std::string(wrapper) + ">";
    auto parsed = ooxml::parse_xml_part(wrapped, "customGeometry");
    if (!parsed) return invalid();
    const ooxml::XmlElement* root = nullptr;
    for (const ooxml::XmlNode& child : parsed->children) {
        if (const ooxml::XmlElement* element = child.element()) {
            if (root) return invalid();
            root = element;
        } else if (!text::trim_white_space(*child.text()).empty()) {
            return invalid();
        }
    }
    // Only the name is compared here; the root's prefix is tested in the walk below, which starts
    // with the root.
    if (!root || root->name != "custGeom") return invalid();
    // An explicit stack replaces recursion, so deep nesting does not use up the call stack in this
    // walk.
    std::vector<const ooxml::XmlElement*> pending{root};
    while (!pending.empty()) {
        const ooxml::XmlElement* element = pending.back();
        pending.pop_back();
        if (element->prefix() != "a") return invalid();
        // A declaration such as xmlns:a has the prefix "xmlns" and fails the first test. A plain
        // xmlns has no prefix and needs the test by name.
        for (const ooxml::XmlAttribute& attribute : element->attributes)
            if ((!attribute.prefix().empty() && attribute.prefix() != "xml") ||
                attribute.name == "xmlns")
                return invalid();
        for (const ooxml::XmlNode& child : element->children)
            if (const ooxml::XmlElement* inner = child.element()) pending.push_back(inner);
    }
    return {};
}

} // namespace fennory::write
