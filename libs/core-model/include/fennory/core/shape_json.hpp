#pragma once

#include "fennory/core/handles.hpp"
#include "fennory/core/shape_paths.hpp"

#include <string>

namespace fennory::core {

// {"d", "fill", "stroke", "darken"}; darken is left out when it is 0.
void write_svg_shape_path_json(std::string& out, const SvgShapePath& path);

// {"x", "y", "polar", "xAxis", "yAxis"}: polar only when true, an axis only
// when present; an axis is {"adj", "base", "k", "min", "max", "samples"} with
// the samples as [value, coordinate] pairs, left out when there are none.
void write_shape_handle_json(std::string& out, const ShapeHandle& handle);

} // namespace fennory::core
