#pragma once

// Seeded random documents for property tests: paragraphs with formatted
// and linked runs, breaks, fields, bookmarks, comment ranges, note
// references, pictures and drawings (shapes, text boxes, groups with
// pictures, canvases), tables (nested up to two deep) whose cells hold such
// paragraphs, and tables of contents; with notes, comments and their people,
// several sections with header and footer stories, media, separators,
// properties and settings. Each is settled by finish_document, so it is a
// document every operation must accept; a seed always gives the same
// document.

#include "fennory/model.hpp"

#include <cstdint>

namespace fennory::model::fixtures {

// Roughly 10, 100 and 1,000 blocks in the body.
enum class Size : std::uint8_t { small, medium, large };

Document random_document(std::uint64_t seed, Size size = Size::small);

} // namespace fennory::model::fixtures
