/*
 * Checks, compares and derives the names of parts within a package. Text from outside becomes a
 * PartName through part_name_from_string, so a PartName starts with one slash and has no empty,
 * "." or ".." segment, and the functions that cut names apart rely on that. Relationship targets
 * are first resolved to a full path and then pass the same check.
 */
#include "fennory/ooxml/part_name.hpp"

#include "fennory/text.hpp"

#include <functional>
#include <vector>

namespace fennory::ooxml {
namespace {

std::unexpected<PackageError> invalid(std::string name, std::string reason) {
    return std::unexpected(
        PackageError{PackageError::InvalidPartName{std::move(name), std::move(reason)}});
}

// The first rule the text breaks, or none.
const char* broken_rule(std::string_view text) {
    // The order decides which reason is reported: "/a/" is told about its last slash, while
    // "/a//b" passes these three tests and fails in the loop as "empty segment".
    if (!text.starts_with('/')) return "must start with '/'";
    if (text == "/") return "must not be the root";
    if (text.ends_with('/')) return "must not end with '/'";
    std::string_view rest = text.substr(1);
    for (;;) {
        const std::size_t slash = rest.find('/');
        const std::string_view segment = rest.substr(0, slash);
        if (segment.empty()) return "empty segment";
        if (segment == "." || segment == "..") return "'.' or '..' segment";
        if (slash == std::string_view::npos) return nullptr;
        rest.remove_prefix(slash + 1);
    }
}

} // namespace

// Equality, ordering and PartNameHash must all fold ASCII case alike, or equal names could land in
// different hash buckets and be missed.
bool operator==(const PartName& a, const PartName& b) {
    return fennory::text::equals_ignoring_ascii_case(a.text_, b.text_);
}

std::weak_ordering operator<=>(const PartName& a, const PartName& b) {
    return fennory::text::compare_ignoring_ascii_case(a.text_, b.text_);
}

std::expected<PartName, PackageError> part_name_from_string(std::string text) {
    if (const char* reason = broken_rule(text)) return invalid(std::move(text), reason);
    return PartName(std::move(text));
}

std::expected<PartName, PackageError> part_name_from_str(std::string_view text) {
    return part_name_from_string(std::string(text));
}

bool part_name_eq(const PartName& a, const PartName& b) {
    return a == b;
}

std::weak_ordering part_name_cmp(const PartName& a, const PartName& b) {
    return a <=> b;
}

std::size_t PartNameHash::operator()(const PartName& name) const {
    // FNV-1a over the folded bytes.
    std::size_t hash = 14695981039346656037ULL;
    for (const char c : name.str()) {
        hash ^= static_cast<unsigned char>(fennory::text::fold_ascii(c));
        hash *= 1099511628211ULL;
    }
    return hash;
}

std::string_view zip_entry_name(const PartName& name) {
    return std::string_view(name.str()).substr(1);
}

// Looks at the last segment only, so "/a.b/file" has no extension. A name that ends in a dot has
// an empty one, which is not the same as none.
std::optional<std::string_view> part_extension(const PartName& name) {
    const std::string_view text = name.str();
    const std::string_view last = text.substr(text.rfind('/') + 1);
    const std::size_t dot = last.rfind('.');
    if (dot == std::string_view::npos) return std::nullopt;
    return last.substr(dot + 1);
}

// "/word/document.xml" gives "/word/_rels/document.xml.rels". The 11 is the length of "_rels/" and
// ".rels" together.
PartName rels_part_name(const PartName& name) {
    const std::string& text = name.str();
    const std::size_t slash = text.rfind('/');
    std::string rels;
    rels.reserve(text.size() + 11);
    rels.append(text, 0, slash + 1);
    rels += "_rels/";
    rels.append(text, slash + 1);
    rels += ".rels";
    // Inserting a segment into a valid name keeps it valid.
    return PartName(std::move(rels));
}

RelsSource rels_source_part(const PartName& name) {
    const std::string_view text = name.str();
    const std::size_t slash = text.rfind('/');
    const std::string_view directory = text.substr(0, slash);
    const std::string_view file = text.substr(slash + 1);
    if (!fennory::text::ends_with_ignoring_ascii_case(file, ".rels") ||
        !fennory::text::ends_with_ignoring_ascii_case(directory, "_rels"))
        return NotRelationshipsPart{};
    // A file named just ".rels" names no source part. It counts only at the root, where it belongs
    // to the package, so "/word/_rels/.rels" is an ordinary part.
    if (file.size() == 5) {
        if (fennory::text::equals_ignoring_ascii_case(text, "/_rels/.rels"))
            return PackageRelationshipsPart{};
        return NotRelationshipsPart{};
    }
    // Undoes rels_part_name: "/word/_rels" loses 5 characters and "document.xml.rels" loses 5,
    // which joined give "/word/document.xml".
    std::string source(directory.substr(0, directory.size() - 5));
    source.append(file.substr(0, file.size() - 5));
    auto part = part_name_from_string(std::move(source));
    // What is left may be no valid name: "/_rels/..rels" would give "/.".
    if (!part) return NotRelationshipsPart{};
    return std::move(*part);
}

std::expected<PartName, PackageError> resolve_target(std::string_view base,
                                                     std::string_view target) {
    std::string path;
    // Joined without a separator, so `base` has to end in a slash. "/word/" and "../media/a.png"
    // give "/word/../media/a.png", which resolves to "/media/a.png".
    if (!target.starts_with('/')) path = base;
    path += target;
    std::vector<std::string_view> stack;
    std::string_view rest = path;
    for (;;) {
        const std::size_t slash = rest.find('/');
        const std::string_view segment = rest.substr(0, slash);
        if (segment == "..") {
            if (stack.empty())
                return invalid(std::string(target), "target escapes the package root");
            stack.pop_back();
        } else if (!segment.empty() && segment != ".") {
            stack.push_back(segment);
        }
        if (slash == std::string_view::npos) break;
        rest.remove_prefix(slash + 1);
    }
    // The loop drops empty segments, so without this test "media/" would pass as "media". An empty
    // target with a directory as base ends up here too.
    if (!path.empty() && path.ends_with('/'))
        return invalid(std::string(target), "must not end with '/'");
    std::string resolved = "/";
    for (std::size_t i = 0; i < stack.size(); ++i) {
        if (i != 0) resolved += '/';
        resolved += stack[i];
    }
    // A path that resolves to nothing, such as "." at the root, is now "/" and is refused here.
    return part_name_from_string(std::move(resolved));
}

std::expected<PartName, PackageError> resolve_part_target(const PartName& source,
                                                          std::string_view target) {
    const std::string_view text = source.str();
    // Keeps the slash that resolve_target needs: "/word/document.xml" gives "/word/", and "/a.xml"
    // gives "/".
    return resolve_target(text.substr(0, text.rfind('/') + 1), target);
}

} // namespace fennory::ooxml
