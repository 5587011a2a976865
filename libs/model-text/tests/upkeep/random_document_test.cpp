// The shared random documents: one seed gives one document, and what they
// give is already settled.

#include "fennory/model.hpp"
#include "fennory/model/testing/random_document.hpp"

#include <gtest/gtest.h>

namespace fennory::model {
namespace {

using fixtures::random_document;
using fixtures::Size;

TEST(RandomDocument, SeedsGiveSettledRepeatableDocuments) {
    for (std::uint64_t seed = 1; seed <= 40; ++seed) {
        const Document document = random_document(seed, Size::medium);
        EXPECT_EQ(document, random_document(seed, Size::medium)) << seed;
        Document again = document;
        finish_document(again);
        EXPECT_EQ(again, document) << seed;
        EXPECT_LE(nesting_depth(document.body), 3u) << seed;
        EXPECT_GE(document.body.size(), 100u) << seed;
    }
    EXPECT_NE(random_document(1), random_document(2));
}

} // namespace
} // namespace fennory::model
