#pragma once

// Commands on pictures. A picture is named by its paragraph and its offset
// there; sizes are EMU and are stored unchanged (the handlers refuse sizes
// that are not positive).

#include <cstdint>
#include <fennory/model.hpp>
#include <map>
#include <optional>
#include <string>

namespace fennory::write {

struct InsertImage {
    std::uint64_t block = 0;
    std::uint32_t offset = 0;
    std::string contentType{};
    // The image bytes in standard base64.
    std::string bytesBase64{};
    std::int64_t width = 0;
    std::int64_t height = 0;
    std::optional<std::string> alt{};

    bool operator==(const InsertImage&) const = default;
};

struct SetImageSize {
    std::uint64_t block = 0;
    std::uint32_t offset = 0;
    std::int64_t width = 0;
    std::int64_t height = 0;

    bool operator==(const SetImageSize&) const = default;
};

// An empty `alt` counts as none.
struct SetImageAlt {
    std::uint64_t block = 0;
    std::uint32_t offset = 0;
    std::optional<std::string> alt{};
    std::optional<bool> decorative{};

    bool operator==(const SetImageAlt&) const = default;
};

struct SetImageMeta {
    std::uint64_t block = 0;
    std::uint32_t offset = 0;
    std::optional<std::string> name{};
    std::optional<bool> hidden{};

    bool operator==(const SetImageMeta&) const = default;
};

// No anchor: the picture goes in line with the text.
struct SetImageAnchor {
    std::uint64_t block = 0;
    std::uint32_t offset = 0;
    std::optional<model::Anchor> anchor{};

    bool operator==(const SetImageAnchor&) const = default;
};

struct SetImageWrap {
    std::uint64_t block = 0;
    std::uint32_t offset = 0;
    model::TextWrap wrap = model::TextWrap::square;

    bool operator==(const SetImageWrap&) const = default;
};

struct SetImageFormat {
    std::uint64_t block = 0;
    std::uint32_t offset = 0;
    model::PictureFormat format{};

    bool operator==(const SetImageFormat&) const = default;
};

// No link removes the picture's hyperlink.
struct SetImageLink {
    std::uint64_t block = 0;
    std::uint32_t offset = 0;
    std::optional<model::Hyperlink> link{};

    bool operator==(const SetImageLink&) const = default;
};

// What the "shapePaths" request asks for: the outline of a preset shape in
// a box of `w` x `h`, with adjust values by name replacing the preset's own.
struct ShapePathQuery {
    std::string preset{};
    double w = 0;
    double h = 0;
    std::map<std::string, std::int64_t> adjust{};

    bool operator==(const ShapePathQuery&) const = default;
};

} // namespace fennory::write
