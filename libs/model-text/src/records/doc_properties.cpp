/*
 * Looks up document properties by field name and layers one property set over another. Two tables
 * of member pointers drive this: the merge loops over one and the lookup searches the other, so a
 * new text property has to be entered in the table of each operation that should reach it.
 */
#include "fennory/model/records/doc_properties.hpp"

#include "fennory/text.hpp"

#include <algorithm>
#include <array>
#include <utility>

namespace fennory::model {

using fennory::text::equals_ignoring_ascii_case;
using fennory::text::trim_white_space;
namespace {

using TextMember = std::optional<std::string> CoreProperties::*;

constexpr std::array<TextMember, 10> text_members = {
    &CoreProperties::title,    &CoreProperties::subject,        &CoreProperties::author,
    &CoreProperties::keywords, &CoreProperties::description,    &CoreProperties::category,
    &CoreProperties::company,  &CoreProperties::lastModifiedBy, &CoreProperties::created,
    &CoreProperties::modified,
};

// The names a DOCPROPERTY field reaches, in small letters.
constexpr std::array<std::pair<std::string_view, TextMember>, 8> named_members = {{
    {"title", &CoreProperties::title},
    {"subject", &CoreProperties::subject},
    {"author", &CoreProperties::author},
    {"keywords", &CoreProperties::keywords},
    {"comments", &CoreProperties::description},
    {"category", &CoreProperties::category},
    {"company", &CoreProperties::company},
    {"lastsavedby", &CoreProperties::lastModifiedBy},
}};

} // namespace

// Letter case does not matter: "LastSavedBy" gives lastModifiedBy and "Comments" gives
// description. An unknown name and a property without a value both give null; otherwise the
// pointer aims into `properties` and lives no longer than it.
const std::string* doc_property_text(const CoreProperties& properties, std::string_view name) {
    const auto found = std::ranges::find_if(named_members, [&](const auto& entry) {
        return equals_ignoring_ascii_case(entry.first, name);
    });
    if (found == named_members.end()) return nullptr;
    const auto& value = properties.*(found->second);
    return value ? &*value : nullptr;
}

// A text member of the patch has three cases: unset leaves the target alone, blank clears it, and
// other text replaces it untrimmed.
void merge_core_properties(CoreProperties& target, const CoreProperties& patch) {
    for (const TextMember member : text_members) {
        const auto& value = patch.*member;
        if (!value) continue;
        if (trim_white_space(*value).empty())
            (target.*member).reset();
        else
            target.*member = *value;
    }
    // These two have no blank form, so a patch can set them but not clear them.
    if (patch.revision) target.revision = patch.revision;
    if (patch.pages) target.pages = patch.pages;
}

bool core_properties_is_empty(const CoreProperties& properties) {
    return properties == CoreProperties{};
}

} // namespace fennory::model
