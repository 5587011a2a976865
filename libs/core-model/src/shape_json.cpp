/*
 * Appends shape paths and drag handles to a string as JSON objects. Each writer opens an object,
 * adds its fields in a fixed order and closes it, and a handle nests its axes through write_axis.
 * Optional fields are left out when they carry nothing, such as a zero darken or an absent axis,
 * so a reader has to treat a missing key as that default.
 */
#include "fennory/core/shape_json.hpp"

#include "fennory/json/write.hpp"

namespace fennory::core {
namespace {

void write_axis(std::string& out, const HandleAxis& axis) {
    json::ObjectWriter object(out);
    json::write_string(object.key("adj"), axis.adj);
    json::write_double(object.key("base"), axis.base);
    json::write_double(object.key("k"), axis.k);
    json::write_double(object.key("min"), axis.min);
    json::write_double(object.key("max"), axis.max);
    // The angle axis of a polar handle is built without samples, so its object has no such key.
    if (!axis.samples.empty()) {
        json::ArrayWriter samples(object.key("samples"));
        for (const HandleSample& sample : axis.samples) {
            // A sample becomes a two-element array, adjust value first and coordinate second.
            json::ArrayWriter pair(samples.item());
            json::write_double(pair.item(), sample.value);
            json::write_double(pair.item(), sample.coordinate);
            pair.close();
        }
        samples.close();
    }
    object.close();
}

} // namespace

void write_svg_shape_path_json(std::string& out, const SvgShapePath& path) {
    json::ObjectWriter object(out);
    json::write_string(object.key("d"), path.d);
    json::write_bool(object.key("fill"), path.fill);
    json::write_bool(object.key("stroke"), path.stroke);
    if (path.darken != 0) json::write_double(object.key("darken"), path.darken);
    object.close();
}

void write_shape_handle_json(std::string& out, const ShapeHandle& handle) {
    json::ObjectWriter object(out);
    json::write_double(object.key("x"), handle.x);
    json::write_double(object.key("y"), handle.y);
    // The key appears only for polar handles; its absence means false.
    if (handle.polar) json::write_bool(object.key("polar"), true);
    if (handle.x_axis) write_axis(object.key("xAxis"), *handle.x_axis);
    if (handle.y_axis) write_axis(object.key("yAxis"), *handle.y_axis);
    object.close();
}

} // namespace fennory::core
