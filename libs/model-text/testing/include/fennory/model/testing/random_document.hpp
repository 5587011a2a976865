#pragma once

// Seeded random documents for property tests: paragraphs with formatted
// runs, breaks, fields and bookmarks, and tables (nested up to two deep)
// whose cells hold such paragraphs. Each is settled by finish_document, so
// it is a document every operation must accept; a seed always gives the
// same document.

#include "fennory/model.hpp"

#include <cstdint>

namespace fennory::model::fixtures {

// Roughly 10, 100 and 1,000 blocks in the body.
enum class Size : std::uint8_t { small, medium, large };

Document random_document(std::uint64_t seed, Size size = Size::small);

} // namespace fennory::model::fixtures
