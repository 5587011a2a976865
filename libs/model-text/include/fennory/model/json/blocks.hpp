#pragma once

// The JSON form of blocks: the "kind"/"value" enumeration Block
// ("paragraph", "table", "toc") with its records, tables of contents with
// their entries and switches, comments and people. Formatting records are
// left out while they set nothing, a cell's "gridSpan" while it is 1 (0 is
// written, and grid arithmetic counts it as 1), false flags and empty
// switch lists; "inlines", "entries" and "content" are always written.
//
// Every story (body, cells, notes, headers, comments, text boxes) is a
// BlockList read and written as a sequence, as a std::vector is; the
// nesting limit of the JSON reader bounds how deep a story read from JSON
// can nest.

#include "fennory/model/json/inlines.hpp"
#include "fennory/model/json/table_properties.hpp"
#include "fennory/model/records/notes.hpp"

#include <cstdint>
#include <utility>
#include <variant>

// Block is a std::variant by inheritance; the enumeration's writer asks
// for its alternatives as it does for any variant.
template <>
struct std::variant_size<fennory::model::Block>
    : std::variant_size<fennory::model::Block::variant> {};
template <std::size_t I>
struct std::variant_alternative<I, fennory::model::Block>
    : std::variant_alternative<I, fennory::model::Block::variant> {};

namespace fennory::json {

// Each value is read straight into its own box, so a long list grows by
// moving addresses only.
template <typename T>
struct Reader<model::BoxedList<T>> : ListReader<model::BoxedList<T>> {};

template <typename T>
struct Writer<model::BoxedList<T>> : ListWriter<model::BoxedList<T>> {};

} // namespace fennory::json

namespace fennory::model {

// The first block or drawing id the page cannot hold exactly.
inline constexpr std::uint64_t page_id_limit = std::uint64_t{1} << 53;

namespace block_json {
inline constexpr auto d = json::Presence::defaulted;
inline constexpr auto unless_default = json::Write::unless_default;

// Whether a block, row, cell or drawing id of page_id_limit or more was
// read on this thread since the document reader cleared it: that reader
// then walks the document for the first such id, and only then.
inline thread_local bool page_id_exceeded = false;

// Block, row, cell and drawing ids: 64-bit integers, noted in
// page_id_exceeded when the page cannot hold them.
struct PageId {
    [[nodiscard]] static json::Status read(json::TextReader& in, std::uint64_t& out) {
        json::Status result = json::read(in, out);
        if (out >= page_id_limit) page_id_exceeded = true;
        return result;
    }
    [[nodiscard]] static json::Status read(const json::Value& in, std::uint64_t& out) {
        json::Status result = json::read(in, out);
        if (out >= page_id_limit) page_id_exceeded = true;
        return result;
    }
    static void write(std::string& out, std::uint64_t id) { json::write_integer(out, id); }
};

// The levels (from, to) of "omitPages": exactly two unsigned 8-bit numbers.
struct LevelPair {
    static constexpr std::string_view expected = "an array of length 2";
    [[nodiscard]] static json::Status read(json::TextReader& in,
                                           std::pair<std::uint8_t, std::uint8_t>& out);
    [[nodiscard]] static json::Status read(const json::Value& in,
                                           std::pair<std::uint8_t, std::uint8_t>& out);
    static void write(std::string& out, const std::pair<std::uint8_t, std::uint8_t>& pair);
};
} // namespace block_json

constexpr auto json_record(json::tag<Paragraph>) {
    using block_json::d, block_json::unless_default, json::member;
    return json::record<Paragraph>("Paragraph", member<&Paragraph::id, block_json::PageId>("id"),
                                   member<&Paragraph::props>("props", d, unless_default),
                                   member<&Paragraph::inlines>("inlines", d),
                                   member<&Paragraph::listLabel>("listLabel", d));
}

constexpr auto json_record(json::tag<TableCell>) {
    using block_json::d, block_json::unless_default, json::member;
    using C = TableCell;
    return json::record<C>("TableCell", member<&C::id, block_json::PageId>("id"),
                           member<&C::props>("props", d, unless_default),
                           member<&C::gridSpan>("gridSpan", d, unless_default),
                           member<&C::vMerge>("vMerge", d), member<&C::blocks>("blocks"));
}

constexpr auto json_record(json::tag<TableRow>) {
    using block_json::d, block_json::unless_default, json::member;
    return json::record<TableRow>("TableRow", member<&TableRow::id, block_json::PageId>("id"),
                                  member<&TableRow::props>("props", d, unless_default),
                                  member<&TableRow::cells>("cells"));
}

constexpr auto json_record(json::tag<Table>) {
    using block_json::d, block_json::unless_default, json::member;
    return json::record<Table>("Table", member<&Table::id, block_json::PageId>("id"),
                               member<&Table::props>("props", d, unless_default),
                               member<&Table::rows>("rows"));
}

constexpr auto json_record(json::tag<TocEntry>) {
    using json::member;
    return json::record<TocEntry>(
        "TocEntry", member<&TocEntry::text>("text"), member<&TocEntry::level>("level"),
        member<&TocEntry::page>("page", block_json::d), member<&TocEntry::target>("target"));
}

constexpr auto json_record(json::tag<TocStyleLevel>) {
    using json::member;
    return json::record<TocStyleLevel>("TocStyleLevel", member<&TocStyleLevel::style>("style"),
                                       member<&TocStyleLevel::level>("level"));
}

constexpr auto json_record(json::tag<TocSwitches>) {
    using block_json::d, block_json::unless_default, json::member;
    using S = TocSwitches;
    return json::record<S>("TocSwitches", member<&S::noHeadings>("noHeadings", d, unless_default),
                           member<&S::noLinks>("noLinks", d, unless_default),
                           member<&S::noHideWeb>("noHideWeb", d, unless_default),
                           member<&S::noOutlineLevels>("noOutlineLevels", d, unless_default),
                           member<&S::omitPages, block_json::LevelPair>("omitPages", d),
                           member<&S::styles>("styles", d, unless_default));
}

constexpr auto json_record(json::tag<Toc>) {
    using block_json::d, block_json::unless_default, json::member;
    return json::record<Toc>("Toc", member<&Toc::id, block_json::PageId>("id"),
                             member<&Toc::fromLevel>("fromLevel"), member<&Toc::toLevel>("toLevel"),
                             member<&Toc::title>("title", d), member<&Toc::entries>("entries", d),
                             member<&Toc::caption>("caption", d),
                             member<&Toc::switches>("switches", d, unless_default));
}

constexpr auto json_tagged(json::tag<Block>) {
    using json::value_kind;
    return json::tagged<Block>("Block", value_kind<Paragraph>("paragraph"),
                               value_kind<Table>("table"), value_kind<Toc>("toc"));
}

constexpr auto json_record(json::tag<Comment>) {
    using block_json::d, block_json::unless_default, json::member;
    using C = Comment;
    return json::record<C>("Comment", member<&C::id>("id"), member<&C::author>("author"),
                           member<&C::initials>("initials", d, unless_default),
                           member<&C::date>("date", d), member<&C::content>("content", d),
                           member<&C::parent>("parent", d),
                           member<&C::resolved>("resolved", d, unless_default));
}

constexpr auto json_record(json::tag<Person>) {
    using block_json::d, json::member;
    return json::record<Person>("Person", member<&Person::author>("author"),
                                member<&Person::providerId>("providerId", d),
                                member<&Person::userId>("userId", d));
}

} // namespace fennory::model

// Read and written in many units, so compiled once (src/json/blocks.cpp).
template <>
struct fennory::json::Reader<fennory::model::Block>
    : fennory::json::OutOfLineReader<fennory::model::Block> {};
template <>
struct fennory::json::Writer<fennory::model::Block>
    : fennory::json::OutOfLineWriter<fennory::model::Block> {};
extern template struct fennory::json::OutOfLineReader<fennory::model::Block>;
extern template struct fennory::json::OutOfLineWriter<fennory::model::Block>;

#include "fennory/model/json/drawing.hpp"
