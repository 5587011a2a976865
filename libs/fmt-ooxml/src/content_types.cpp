/*
 * Reads, queries, builds and writes a package's content type lists. Reading fills defaults by
 * extension and overrides by part name, both in document order; building derives them from a set
 * of parts, and writing turns them back into XML. A lookup asks the overrides first and falls back
 * to the default of the name's extension, the first match winning. The index answers the same
 * questions from hash maps, and building uses it so that its cost does not grow with parts times
 * defaults.
 */
#include "fennory/ooxml/content_types.hpp"

#include "content_type_index.hpp"
#include "fennory/ooxml/package.hpp"
#include "fennory/text.hpp"
#include "xml_escape.hpp"
#include "xml_tokenizer.hpp"

namespace fennory::ooxml {
namespace {

constexpr std::string_view content_types_part = "[Content_Types].xml";

std::unexpected<PackageError> malformed(std::string message) {
    return std::unexpected(
        PackageError{PackageError::Malformed{std::string(content_types_part), std::move(message)}});
}

} // namespace

// Works on start tags alone, without building a tree. Elements other than the two below, the root
// among them, are passed over. On an error the caller gets no partly filled lists.
std::expected<ContentTypes, PackageError> read_content_types(std::span<const std::uint8_t> bytes) {
    ContentTypes content_types;
    const auto read = detail::for_each_start_tag(
        std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()),
        content_types_part,
        [&](const detail::StartTag& token) -> std::expected<void, PackageError> {
            const std::string_view name = detail::local_name(token.name);
            if (name == "Default") {
                auto extension = detail::start_tag_attribute(token, "Extension");
                auto content_type = detail::start_tag_attribute(token, "ContentType");
                if (!extension || !content_type)
                    return malformed("Default without Extension/ContentType");
                content_types.defaults.push_back({std::move(*extension), std::move(*content_type)});
            } else if (name == "Override") {
                auto part_name = detail::start_tag_attribute(token, "PartName");
                auto content_type = detail::start_tag_attribute(token, "ContentType");
                if (!part_name || !content_type)
                    return malformed("Override without PartName/ContentType");
                // A name that part_name_from_string refuses fails the whole read, with that
                // function's own error. Repeated names are kept here; lookups settle them by
                // taking the first.
                auto part = part_name_from_string(std::move(*part_name));
                if (!part) return std::unexpected(std::move(part.error()));
                content_types.overrides.push_back({std::move(*part), std::move(*content_type)});
            }
            return {};
        });
    if (!read) return std::unexpected(read.error());
    return content_types;
}

// The result views the matching entry, so it lasts only as long as that entry stays unchanged and
// in place.
std::optional<std::string_view> find_default_content_type(const ContentTypes& content_types,
                                                          std::string_view extension) {
    for (const ContentTypeDefault& entry : content_types.defaults)
        if (fennory::text::equals_ignoring_ascii_case(entry.extension, extension))
            return entry.content_type;
    return std::nullopt;
}

std::optional<std::string_view> content_type_of(const ContentTypes& content_types,
                                                const PartName& name) {
    for (const ContentTypeOverride& entry : content_types.overrides)
        if (entry.part_name == name) return entry.content_type;
    // A name without an extension can be typed only by an override.
    if (const auto extension = part_extension(name))
        return find_default_content_type(content_types, *extension);
    return std::nullopt;
}

ContentTypes build_content_types(const std::vector<ContentTypeDefault>& defaults,
                                 const std::vector<Part>& parts) {
    ContentTypes content_types{defaults, {}};
    // Extensions match without regard to ASCII case, so a given default for "XML" or "Rels" keeps
    // its type and no second entry is added.
    if (!find_default_content_type(content_types, "rels"))
        content_types.defaults.push_back(
            {"rels", "application/vnd.openxmlformats-package.relationships+xml"});
    if (!find_default_content_type(content_types, "xml"))
        content_types.defaults.push_back({"xml", "application/xml"});
    // Built before any Override is added; only the Defaults are asked.
    const detail::ContentTypeIndex index(content_types);
    // Appending overrides leaves the defaults' strings in place, which the index views; appending
    // a default in this loop could move them.
    for (const Part& part : parts) {
        const auto extension = part_extension(part.name);
        if (extension) {
            const auto served = index.default_for(*extension);
            // With "xml" served as "application/xml", a part "/a.xml" of that type needs no entry,
            // while one of any other type gets an override. The types are compared exactly, so a
            // difference in case costs an extra override.
            if (served && *served == part.content_type) continue;
        }
        content_types.overrides.push_back({part.name, part.content_type});
    }
    return content_types;
}

std::vector<std::uint8_t> write_content_types(const ContentTypes& content_types) {
    std::string text;
    // Only a guess to save reallocations: 2 defaults and 10 overrides reserve 256 + 128 * 12 =
    // 1792 bytes, and longer text still grows the string.
    text.reserve(256 + 128 * (content_types.defaults.size() + content_types.overrides.size()));
    text += detail::xml_declaration;
    text += "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">";
    for (const ContentTypeDefault& entry : content_types.defaults) {
        text += "<Default";
        detail::append_attribute(text, "Extension", entry.extension);
        detail::append_attribute(text, "ContentType", entry.content_type);
        text += "/>";
    }
    for (const ContentTypeOverride& entry : content_types.overrides) {
        text += "<Override";
        detail::append_attribute(text, "PartName", entry.part_name.str());
        detail::append_attribute(text, "ContentType", entry.content_type);
        text += "/>";
    }
    text += "</Types>";
    return {text.begin(), text.end()};
}

namespace detail {
namespace {

// Gives "XML" and "xml" one key. Filling the map and searching it must both go through this, or
// entries would not be found.
std::string folded(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        c = fennory::text::fold_ascii(c);
    return out;
}

} // namespace

// try_emplace leaves an existing key alone, so the first of several duplicates wins, as in the
// linear lookups.
ContentTypeIndex::ContentTypeIndex(const ContentTypes& content_types) {
    overrides_.reserve(content_types.overrides.size());
    for (const ContentTypeOverride& entry : content_types.overrides)
        overrides_.try_emplace(entry.part_name, entry.content_type);
    defaults_.reserve(content_types.defaults.size());
    for (const ContentTypeDefault& entry : content_types.defaults)
        defaults_.try_emplace(folded(entry.extension), entry.content_type);
}

std::optional<std::string_view> ContentTypeIndex::content_type_of(const PartName& name) const {
    if (const auto found = overrides_.find(name); found != overrides_.end()) return found->second;
    if (const auto extension = part_extension(name)) return default_for(*extension);
    return std::nullopt;
}

std::optional<std::string_view> ContentTypeIndex::default_for(std::string_view extension) const {
    if (const auto found = defaults_.find(folded(extension)); found != defaults_.end())
        return found->second;
    return std::nullopt;
}

} // namespace detail
} // namespace fennory::ooxml
