#pragma once

// The initials of a person's name, for the editing user and for comments
// whose author gives none.

#include <string>
#include <string_view>

namespace fennory::write {

// The upper-cased first character of each of the first three words.
std::string initials_from_name(std::string_view name);

} // namespace fennory::write
