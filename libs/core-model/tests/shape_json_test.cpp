/*
 * Checks the exact JSON text written for shape paths and handles. Members at their default are
 * left out to keep the output short, and doubles in handles carry a decimal point even when they
 * are whole numbers.
 */
#include "fennory/core.hpp"
#include "fennory/core/shape_json.hpp"

#include <gtest/gtest.h>

namespace fennory::core {
namespace {

TEST(ShapeJson, LeavesOutDefaultMembers) {
    std::string plain;
    // darken is 0 here and disappears, while fill and stroke are written even when false.
    write_svg_shape_path_json(plain, SvgShapePath{"M0 0 Z", true, false, 0});
    EXPECT_EQ(plain, R"({"d":"M0 0 Z","fill":true,"stroke":false})");
    std::string darkened;
    write_svg_shape_path_json(darkened, SvgShapePath{"M0 0", false, true, -0.4});
    EXPECT_EQ(darkened, R"({"d":"M0 0","fill":false,"stroke":true,"darken":-0.4})");

    std::string xy;
    // A handle that is not polar has no "polar" member, and the missing second axis is left out,
    // not written as null. Each sample becomes a pair of value and coordinate.
    write_shape_handle_json(
        xy, ShapeHandle{1.5, 0, false, HandleAxis{"adj", 0.25, 0.5, 0, 10, {{0, 0.25}, {10, 5.25}}},
                        std::nullopt});
    EXPECT_EQ(xy,
              R"({"x":1.5,"y":0.0,"xAxis":{"adj":"adj","base":0.25,"k":0.5,"min":0.0,"max":10.0,)"
              R"("samples":[[0.0,0.25],[10.0,5.25]]}})");

    std::string polar;
    // The empty sample list is left out too, so a reader must take a missing "samples" as none.
    write_shape_handle_json(
        polar, ShapeHandle{100, 50, true, std::nullopt, HandleAxis{"adj1", 0, 1, 0, 21599999, {}}});
    EXPECT_EQ(polar, R"({"x":100.0,"y":50.0,"polar":true,"yAxis":{"adj":"adj1","base":0.0,"k":1.0,)"
                     R"("min":0.0,"max":21599999.0}})");
}

} // namespace
} // namespace fennory::core
