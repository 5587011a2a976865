/*
 * Pairs a JSON member table with snapshot traits for each picture command, both found by the
 * kind's tag. The commands name a paragraph id and an offset, so their snapshots rest on
 * Copies::text, and only the insertion adds a document-wide part. None asks for new list labels or
 * mark repair, since both stay at the KindTraits defaults. The last table describes a path query
 * and has no traits.
 */
#pragma once

// JSON tables of the picture commands.

#include "decode/kind_traits.hpp"
#include "decode/values.hpp"

#include <fennory/write/commands/image.hpp>

namespace fennory::write {

constexpr auto json_record(json::tag<InsertImage>) {
    using json::member, decode::Id;
    using enum json::Presence;
    // The picture data travels inside the command as base64 text, so contentType, bytesBase64,
    // width and height are all required; alt alone is marked defaulted and may be left out.
    return json::record<InsertImage>(
        "insertImage", member<&InsertImage::block, Id>("block"),
        member<&InsertImage::offset>("offset"), member<&InsertImage::contentType>("contentType"),
        member<&InsertImage::bytesBase64>("bytesBase64"), member<&InsertImage::width>("width"),
        member<&InsertImage::height>("height"), member<&InsertImage::alt>("alt", defaulted));
}

constexpr KindTraits kind_traits(json::tag<InsertImage>) {
    // Neither Copies::text nor even Copies::everything takes in media unless asked, so the part is
    // named; without it a refused insertion could leave its picture data behind.
    return {.snapshot = {.copies = Copies::text, .parts = Part::media}};
}

constexpr auto json_record(json::tag<SetImageSize>) {
    using json::member, decode::Id;
    return json::record<SetImageSize>("setImageSize", member<&SetImageSize::block, Id>("block"),
                                      member<&SetImageSize::offset>("offset"),
                                      member<&SetImageSize::width>("width"),
                                      member<&SetImageSize::height>("height"));
}

constexpr KindTraits kind_traits(json::tag<SetImageSize>) {
    // No part is named, here or in the picture traits below, so a refused command gets back the
    // paragraph, and the sections when it lies in a header or footer story. A command that came to
    // change styles or media would have to name that part as well.
    return {.snapshot = {.copies = Copies::text}};
}

constexpr auto json_record(json::tag<SetImageAlt>) {
    using json::member, decode::Id;
    using enum json::Presence;
    // Either, both or neither of alt and decorative may be given; the table does not tie one to
    // the other.
    return json::record<SetImageAlt>("setImageAlt", member<&SetImageAlt::block, Id>("block"),
                                     member<&SetImageAlt::offset>("offset"),
                                     member<&SetImageAlt::alt>("alt", defaulted),
                                     member<&SetImageAlt::decorative>("decorative", defaulted));
}

constexpr KindTraits kind_traits(json::tag<SetImageAlt>) {
    return {.snapshot = {.copies = Copies::text}};
}

constexpr auto json_record(json::tag<SetImageMeta>) {
    using json::member, decode::Id;
    using enum json::Presence;
    return json::record<SetImageMeta>("setImageMeta", member<&SetImageMeta::block, Id>("block"),
                                      member<&SetImageMeta::offset>("offset"),
                                      member<&SetImageMeta::name>("name", defaulted),
                                      member<&SetImageMeta::hidden>("hidden", defaulted));
}

constexpr KindTraits kind_traits(json::tag<SetImageMeta>) {
    return {.snapshot = {.copies = Copies::text}};
}

constexpr auto json_record(json::tag<SetImageAnchor>) {
    using json::member, decode::Id, decode::Model;
    using enum json::Presence;
    // Only anchor is defaulted, so block and offset alone make a complete command. In SetImageWrap
    // and SetImageFormat the last member is required instead.
    return json::record<SetImageAnchor>(
        "setImageAnchor", member<&SetImageAnchor::block, Id>("block"),
        member<&SetImageAnchor::offset>("offset"),
        member<&SetImageAnchor::anchor, Model>("anchor", defaulted));
}

constexpr KindTraits kind_traits(json::tag<SetImageAnchor>) {
    return {.snapshot = {.copies = Copies::text}};
}

constexpr auto json_record(json::tag<SetImageWrap>) {
    using json::member, decode::Id, decode::Model;
    return json::record<SetImageWrap>("setImageWrap", member<&SetImageWrap::block, Id>("block"),
                                      member<&SetImageWrap::offset>("offset"),
                                      member<&SetImageWrap::wrap, Model>("wrap"));
}

constexpr KindTraits kind_traits(json::tag<SetImageWrap>) {
    return {.snapshot = {.copies = Copies::text}};
}

constexpr auto json_record(json::tag<SetImageFormat>) {
    using json::member, decode::Id, decode::Model;
    return json::record<SetImageFormat>("setImageFormat",
                                        member<&SetImageFormat::block, Id>("block"),
                                        member<&SetImageFormat::offset>("offset"),
                                        member<&SetImageFormat::format, Model>("format"));
}

constexpr KindTraits kind_traits(json::tag<SetImageFormat>) {
    return {.snapshot = {.copies = Copies::text}};
}

constexpr auto json_record(json::tag<SetImageLink>) {
    using json::member, decode::Id, decode::Model;
    using enum json::Presence;
    // The link goes through the Model adapter as in SetHyperlink, but here it is defaulted, so a
    // command may come without one.
    return json::record<SetImageLink>("setImageLink", member<&SetImageLink::block, Id>("block"),
                                      member<&SetImageLink::offset>("offset"),
                                      member<&SetImageLink::link, Model>("link", defaulted));
}

constexpr KindTraits kind_traits(json::tag<SetImageLink>) {
    return {.snapshot = {.copies = Copies::text}};
}

constexpr auto json_record(json::tag<ShapePathQuery>) {
    using json::member, decode::NameMap;
    using enum json::Presence;
    // A command kind would need kind_traits beside its table, or all_kinds.hpp would refuse to
    // compile. The preset and both sizes are required, while adjust is a map that may be left out.
    return json::record<ShapePathQuery>(
        "ShapePathQuery", member<&ShapePathQuery::preset>("preset"),
        member<&ShapePathQuery::w>("w"), member<&ShapePathQuery::h>("h"),
        member<&ShapePathQuery::adjust, NameMap>("adjust", defaulted));
}

} // namespace fennory::write
