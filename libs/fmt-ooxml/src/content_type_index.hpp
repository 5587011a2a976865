#pragma once

#include "fennory/ooxml/content_types.hpp"

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace fennory::ooxml::detail {

// content_type_of in constant time: the first Override of each name and the
// first Default of each extension, both ASCII case folded. The lists of a
// package from outside may be long, and every part asks. Views into the
// given ContentTypes, which must not change while the index is used.
class ContentTypeIndex {
public:
    explicit ContentTypeIndex(const ContentTypes& content_types);

    std::optional<std::string_view> content_type_of(const PartName& name) const;
    std::optional<std::string_view> default_for(std::string_view extension) const;

private:
    std::unordered_map<PartName, std::string_view, PartNameHash> overrides_;
    std::unordered_map<std::string, std::string_view> defaults_;
};

} // namespace fennory::ooxml::detail
