#pragma once

// The style sheet every new document starts with: the document defaults and
// 57 built-in styles in a fixed order (paragraph and linked styles, their
// character partners, seven table styles and the default list style). The
// order matters: lookups by id and by default kind take the first match.

#include "fennory/model/records/styles.hpp"

#include <vector>

namespace fennory::model {

// The same content on every call; no latent styles.
StyleSheet builtin_style_sheet();

// "TableNormal", "TableGrid", "PlainTable1", "ListTable3" and
// "GridTable4-Accent1" to "-Accent3", in that order.
std::vector<Style> builtin_table_styles();

} // namespace fennory::model
