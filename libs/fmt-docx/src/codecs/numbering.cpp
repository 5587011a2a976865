/*
 * Turns a numbering part into the model and back. Reading first collects abstracts and instances,
 * then drops the instances whose abstract cannot be found and resolves the rest, so a w:num may
 * stand before its w:abstractNum. Writing first decides for each instance whether its abstract
 * with overrides still gives its levels, then emits the abstracts ahead of the instances. Both
 * directions share one codec for a level, used for abstracts and for overrides alike, and pick the
 * bullet table by the same rule, so mapped bullets survive a round trip.
 */
#include "codecs/numbering.hpp"

#include "codecs/namespaces.hpp"
#include "codecs/paragraph_properties.hpp"
#include "codecs/run_properties.hpp"
#include "codecs/values.hpp"

#include <algorithm>
#include <array>
#include <fennory/text.hpp>
#include <map>

namespace fennory::docx {

using model::Level;
using model::NumberFormat;
using ooxml::XmlElement;

namespace {

// Pairs of font byte and Unicode code point, searched from either side. Within a table no byte and
// no code point appears twice; a new entry must keep that, or one direction would find only the
// first match.
constexpr BulletEntry symbol_bullets[] = {
    {0xB7, U'\u2022'}, {0xA7, U'\u2663'}, {0xA8, U'\u2666'}, {0xA9, U'\u2665'},
    {0xAA, U'\u2660'}, {0xAE, U'\u2192'}, {0xDE, U'\u21D2'}, {0xB0, U'\u00B0'},
};

constexpr BulletEntry wingdings_bullets[] = {
    {0xA7, U'\u25AA'}, {0x6C, U'\u25CF'}, {0x6E, U'\u25A0'}, {0x6F, U'\u25A1'},
    {0x71, U'\u2751'}, {0x75, U'\u29EB'}, {0x76, U'\u2756'}, {0xA1, U'\u25CB'},
    {0xA8, U'\u25FB'}, {0xD8, U'\u27A2'}, {0xFC, U'\u2714'},
};

// The position of a name is the numeric value of its NumberFormat, in both directions: "decimal"
// at position 1 is cast to the format with value 1. The order must therefore follow the enum; a
// mismatch would compile and silently swap formats.
constexpr std::string_view number_format_names[] = {
    "bullet",     "decimal", "lowerLetter", "upperLetter", "lowerRoman",
    "upperRoman", "ordinal", "decimalZero", "none",
};

// Calls `each` with every scalar value; ill-formed bytes are copied as they
// are by handing them over as a view.
template <class Each, class Raw>
void for_each_scalar(std::string_view text, Each&& each, Raw&& raw) {
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const auto* const end = p + text.size();
    while (p < end) {
        char32_t c = 0;
        const std::size_t length = text::decode_utf8(p, end, c);
        // A length of 0 marks an ill-formed sequence. One byte is handed over and skipped, so the
        // loop moves on and picks up at the next byte: a lone 0xC3 before "A" goes to raw, then
        // "A" goes to each.
        if (length == 0) {
            raw(std::string_view(reinterpret_cast<const char*>(p), 1));
            ++p;
            continue;
        }
        each(c);
        p += length;
    }
}

// A missing w:val and an unreadable one both give none; a caller that must tell them apart reads
// the attribute itself, as read_num does for w:startOverride.
std::optional<std::uint32_t> val_u32(const XmlElement& element) {
    const auto value = ooxml::xml_val_attribute(element);
    return value ? ooxml::parse_decimal_u32(*value) : std::nullopt;
}

// An index above the limit is refused, not clamped, so a stray level cannot overwrite the last
// one. The bound also keeps the result valid as an index into the slots of read_abstract.
std::optional<std::uint8_t> level_index(const XmlElement& element) {
    const auto text = ooxml::xml_attribute(element, "ilvl");
    const auto index = text ? ooxml::parse_decimal_u32(*text) : std::nullopt;
    if (!index || *index > model::max_list_level) return std::nullopt;
    return static_cast<std::uint8_t>(*index);
}

std::optional<model::AbstractNumbering> read_abstract(const XmlElement& element, std::uint32_t id,
                                                      std::string_view part,
                                                      ImportWarnings& warnings) {
    // One warning covers either link or both; the levels still come from the w:lvl children of
    // this element.
    if (ooxml::xml_find_child(element, "numStyleLink") != nullptr ||
        ooxml::xml_find_child(element, "styleLink") != nullptr)
        add_import_warning(warnings, codes::numbering_style_links, {{"part", part}});
    // One slot for each level index, so w:lvl elements may come in any order; of two with the same
    // index the later one stays.
    std::array<std::optional<Level>, model::max_list_level + 1> stored;
    for (const ooxml::XmlNode& node : element.children) {
        const XmlElement* lvl = node.element();
        if (lvl == nullptr || lvl->name != "lvl") continue;
        const auto index = level_index(*lvl);
        if (!index) continue;
        stored[*index] = read_numbering_level(lvl->children, warnings);
    }
    model::AbstractNumbering abstract;
    abstract.id = id;
    // Searches from the back for the highest level present; its distance to rend is the number of
    // levels to keep. With levels 0 and 2 stored the count is 3 and level 1 becomes a filler, so
    // that a position in the list stays equal to the level index. With none stored the count is 0.
    const auto last = std::find_if(stored.rbegin(), stored.rend(),
                                   [](const auto& level) { return level.has_value(); });
    const auto count = static_cast<std::size_t>(stored.rend() - last);
    for (std::size_t i = 0; i < count; ++i)
        abstract.levels.push_back(stored[i] ? std::move(*stored[i])
                                            : model::filler_level(static_cast<std::uint8_t>(i)));
    return abstract;
}

void read_num(const XmlElement& element, std::string_view part, ImportWarnings& warnings,
              NumberingRead& read) {
    const auto num_id_text = ooxml::xml_attribute(element, "numId");
    const auto num_id = num_id_text ? ooxml::parse_decimal_u32(*num_id_text) : std::nullopt;
    // In WordprocessingML a numId of 0 means "no list", so it cannot name an instance; the writer
    // leaves it out as well.
    if (!num_id || *num_id == 0) return;
    const XmlElement* abstract_ref = ooxml::xml_find_child(element, "abstractNumId");
    const auto abstract_id = abstract_ref ? val_u32(*abstract_ref) : std::nullopt;
    if (!abstract_id) {
        add_import_warning(warnings, codes::numbering_num_without_abstract,
                           {{"part", part}, {"id", *num_id}});
        return;
    }
    model::NumberingDef def;
    def.id = *num_id;
    def.abstractId = *abstract_id;
    NumStartOverrides record{.numId = *num_id, .abstractNumId = *abstract_id};
    for (const ooxml::XmlNode& node : element.children) {
        const XmlElement* override_element = node.element();
        if (override_element == nullptr || override_element->name != "lvlOverride") continue;
        const auto index = level_index(*override_element);
        if (!index) continue;
        model::LevelOverride level_override;
        level_override.level = *index;
        if (const XmlElement* start = ooxml::xml_find_child(*override_element, "startOverride")) {
            // Three cases: without w:val there is no start override, a readable number is taken,
            // and an unreadable one counts as 0.
            if (const auto value = ooxml::xml_val_attribute(*start))
                level_override.start = ooxml::parse_decimal_u32(*value).value_or(0);
        }
        if (const XmlElement* lvl = ooxml::xml_find_child(*override_element, "lvl"))
            level_override.definition = read_numbering_level(lvl->children, warnings);
        // An override that sets neither a start nor a definition changes nothing and is not kept.
        if (!level_override.start && !level_override.definition) continue;
        if (level_override.start) record.levels.push_back(*index);
        def.overrides.push_back(std::move(level_override));
    }
    // Only the abstract's id is stored here. Whether that abstract exists is checked after the
    // whole part has been read.
    model::put_numbering_instance(read.numbering, std::move(def));
    read.start_overrides.push_back(std::move(record));
}

// The numId of every instance whose abstract definition cannot be found.
std::vector<std::uint32_t> unresolved_numbering_ids(std::span<const model::NumberingDef> instances,
                                                    const model::Numbering& numbering) {
    std::vector<std::uint32_t> ids;
    for (const auto& instance : instances)
        if (!model::instance_effective_levels(numbering, instance)) ids.push_back(instance.id);
    return ids;
}

// The instances a numbering part is written with: those whose numId is not 0.
std::vector<const model::NumberingDef*>
written_numbering_instances(std::span<const model::NumberingDef> instances) {
    // The pointers lead into the caller's instances, which must neither move nor be destroyed
    // while the result is in use.
    std::vector<const model::NumberingDef*> written;
    for (const auto& instance : instances)
        if (instance.id != 0) written.push_back(&instance);
    return written;
}

} // namespace

// The match is exact, including case.
NumberFormat parse_number_format_warn(std::string_view name, ImportWarnings& warnings) {
    for (std::size_t i = 0; i < std::size(number_format_names); ++i)
        if (number_format_names[i] == name) return static_cast<NumberFormat>(i);
    add_import_warning(warnings, codes::numbering_format_as_decimal, {{"format", name}});
    return NumberFormat::decimal;
}

std::optional<NumberFormat> parse_number_format(std::string_view name) {
    // Shares the name lookup with the warning variant: a warning in this throwaway list is the
    // sign that the name was not known, which tells a real "decimal" from the fallback.
    ImportWarnings ignored;
    const NumberFormat format = parse_number_format_warn(name, ignored);
    if (ignored.size() != 0) return std::nullopt;
    return format;
}

std::string_view number_format_name(NumberFormat format) {
    return number_format_names[static_cast<std::size_t>(format)];
}

std::optional<BulletTable> bullet_table_for_font(const std::optional<model::FontFace>& font) {
    // No font, or a font that is not given by name, has no table.
    const auto* named = font ? std::get_if<model::NamedFont>(&*font) : nullptr;
    if (named == nullptr) return std::nullopt;
    if (text::equals_ignoring_ascii_case(named->name, "symbol")) return BulletTable(symbol_bullets);
    if (text::equals_ignoring_ascii_case(named->name, "wingdings"))
        return BulletTable(wingdings_bullets);
    return std::nullopt;
}

std::string symbol_bullet_to_unicode(std::string_view text, BulletTable table) {
    std::string out;
    out.reserve(text.size());
    for_each_scalar(
        text,
        [&](char32_t c) {
            // Both stored forms come down to the same low byte: U+F0B7 and U+00B7 each give 0xB7,
            // which the Symbol table turns into U+2022. Characters below 0x20 are left alone, and
            // a character whose byte is not listed is appended unchanged.
            if ((c >= 0xF000 && c <= 0xF0FF) || (c >= 0x20 && c <= 0xFF)) {
                const auto byte = static_cast<std::uint8_t>(c & 0xFF);
                const auto entry = std::ranges::find(table, byte, &BulletEntry::byte);
                if (entry != table.end()) c = entry->code_point;
            }
            text::append_utf8(out, c);
        },
        [&](std::string_view raw) { out.append(raw); });
    return out;
}

std::string unicode_to_symbol_bullet(std::string_view text, BulletTable table) {
    std::string out;
    out.reserve(text.size());
    for_each_scalar(
        text,
        [&](char32_t c) {
            const auto entry = std::ranges::find(table, c, &BulletEntry::code_point);
            // Output uses the private-use form only: U+2022 with the Symbol table becomes U+F0B7.
            // Text read from a plain byte is thus written back as U+F0xx, which reads as the same
            // bullet.
            if (entry != table.end()) c = 0xF000 + entry->byte;
            text::append_utf8(out, c);
        },
        [&](std::string_view raw) { out.append(raw); });
    return out;
}

Level read_numbering_level(std::span<const ooxml::XmlNode> children, ImportWarnings& warnings) {
    Level level;
    // The value for a level without w:start; an unreadable w:start gives 0 as well.
    level.start = 0;
    for (const ooxml::XmlNode& node : children) {
        const XmlElement* child = node.element();
        if (child == nullptr) continue;
        const std::string_view name = child->name;
        if (name == "start") {
            level.start = val_u32(*child).value_or(0);
        } else if (name == "numFmt") {
            const auto value = ooxml::xml_val_attribute(*child);
            level.kind = value ? parse_number_format_warn(*value, warnings) : NumberFormat::decimal;
        } else if (name == "lvlRestart") {
            const auto restart = val_u32(*child);
            level.restart.reset();
            // Capped at 9 before the cast, since a large number would otherwise wrap in 8 bits:
            // 256 would become 0.
            if (restart)
                level.restart = static_cast<std::uint8_t>(std::min<std::uint32_t>(*restart, 9));
        } else if (name == "pStyle") {
            const auto value = ooxml::xml_val_attribute(*child);
            level.style = value ? std::optional<std::string>(*value) : std::nullopt;
        } else if (name == "isLgl") {
            level.legal = read_on_off_val(*child);
        } else if (name == "suff") {
            const auto value = ooxml::xml_val_attribute(*child);
            // A missing w:val equals neither word, so it ends as tab, as does an unknown value.
            level.suffix = value == "space"     ? model::LevelSuffix::space
                           : value == "nothing" ? model::LevelSuffix::nothing
                                                : model::LevelSuffix::tab;
        } else if (name == "lvlText") {
            level.text = std::string(ooxml::xml_val_attribute(*child).value_or(""));
        } else if (name == "lvlJc") {
            const auto value = ooxml::xml_val_attribute(*child);
            level.alignment = value == "center"                    ? model::LevelAlignment::center
                              : value == "right" || value == "end" ? model::LevelAlignment::right
                                                                   : model::LevelAlignment::left;
        } else if (name == "pPr") {
            const XmlElement* ind = ooxml::xml_find_child(*child, "ind");
            level.indent = ind ? read_level_indent(*ind) : std::nullopt;
        } else if (name == "rPr") {
            model::RunProperties run = read_run_properties(*child, "list level", warnings);
            // The font is kept apart from the other run properties, because the bullet mapping
            // depends on it. A run that held nothing but the font is then empty and is stored as
            // unset.
            level.font = std::move(run.font);
            run.font.reset();
            level.run.reset();
            if (!model::run_properties_is_empty(run)) level.run = std::move(run);
        } else if (name == "legacy" || name == "lvlPicBulletId") {
            add_import_warning(warnings, codes::numbering_level_property_dropped,
                               {{"name", ooxml::xml_qualified_name(*child)}});
        }
    }
    // Has to wait until the loop is done: the mapping needs the kind, the font and the text, and
    // w:rPr with the font usually follows w:lvlText.
    if (level.kind == NumberFormat::bullet) {
        if (const auto table = bullet_table_for_font(level.font))
            level.text = symbol_bullet_to_unicode(level.text, *table);
    }
    return level;
}

std::expected<NumberingRead, DocxError> read_numbering_part(std::span<const std::uint8_t> bytes,
                                                            std::string_view part,
                                                            ImportWarnings& warnings) {
    auto root = ooxml::parse_xml_part(bytes, part);
    if (!root) return std::unexpected(docx_error_from_package(std::move(root.error())));
    NumberingRead read;
    for (const ooxml::XmlNode& node : root->children) {
        const XmlElement* child = node.element();
        if (child == nullptr) continue;
        if (child->name == "abstractNum") {
            const auto id_text = ooxml::xml_attribute(*child, "abstractNumId");
            const auto id = id_text ? ooxml::parse_decimal_u32(*id_text) : std::nullopt;
            // Without a readable id no instance could refer to this abstract.
            if (!id) continue;
            // The first abstract with an id wins; later ones are reported and skipped before their
            // levels are read.
            if (model::find_abstract_numbering(read.numbering, *id) != nullptr) {
                add_import_warning(warnings, codes::numbering_duplicate_abstract,
                                   {{"part", part}, {"id", *id}});
                continue;
            }
            if (auto abstract = read_abstract(*child, *id, part, warnings))
                read.numbering.abstracts.push_back(std::move(*abstract));
        } else if (child->name == "num") {
            read_num(*child, part, warnings, read);
        }
    }
    // The unresolved ids come in the order of the instances.
    const std::vector<std::uint32_t> unresolved =
        unresolved_numbering_ids(read.numbering.defs, read.numbering);
    std::size_t next_unresolved = 0;
    // Walks the instances and the unresolved ids side by side. With instances 1, 2, 3 and
    // unresolved ids 1 and 3, the first matches and advances the counter, 2 is kept, and 3 matches
    // next. The counter is captured by reference, so it holds even if the algorithm copies the
    // predicate.
    std::erase_if(read.numbering.defs, [&](const model::NumberingDef& def) {
        if (next_unresolved == unresolved.size() || unresolved[next_unresolved] != def.id)
            return false;
        ++next_unresolved;
        add_import_warning(
            warnings, codes::numbering_missing_abstract,
            {{"part", part}, {"id", def.id}, {"abstract", def.abstractId.value_or(0)}});
        return true;
    });
    // Runs after the removal, so that it meets only instances whose levels can be worked out from
    // their abstract.
    model::resolve_numbering_instances(read.numbering);
    return read;
}

// Writes the children in the order the schema gives for w:lvl, so a new child has to go in at its
// own place in that sequence.
void write_numbering_level(ooxml::XmlWriter& writer, std::uint8_t index, const Level& level,
                           const core::Theme& theme) {
    ooxml::xml_write_start(writer, "w:lvl", {{"w:ilvl", NumberText(unsigned{index}).view()}});
    write_number(writer, "w:start", std::optional{level.start});
    ooxml::xml_write_empty(writer, "w:numFmt", {{"w:val", number_format_name(level.kind)}});
    if (level.restart)
        write_number(writer, "w:lvlRestart", std::optional<unsigned>{*level.restart});
    if (level.style) ooxml::xml_write_empty(writer, "w:pStyle", {{"w:val", *level.style}});
    if (level.legal) ooxml::xml_write_empty(writer, "w:isLgl");
    // Tab is what the reader assumes without w:suff, so it needs no element.
    if (level.suffix != model::LevelSuffix::tab)
        ooxml::xml_write_empty(
            writer, "w:suff",
            {{"w:val", level.suffix == model::LevelSuffix::space ? "space" : "nothing"}});
    // The same condition as in read_numbering_level. If the two differed, a bullet would be mapped
    // in one direction only and change on a round trip.
    const auto table =
        level.kind == NumberFormat::bullet ? bullet_table_for_font(level.font) : std::nullopt;
    ooxml::xml_write_empty(
        writer, "w:lvlText",
        {{"w:val", table ? unicode_to_symbol_bullet(level.text, *table) : level.text}});
    // Indexed by the value of LevelAlignment, so the names must keep the order of that enum.
    constexpr std::string_view alignments[] = {"left", "center", "right"};
    ooxml::xml_write_empty(writer, "w:lvlJc",
                           {{"w:val", alignments[static_cast<std::size_t>(level.alignment)]}});
    if (level.indent && !model::indent_is_empty(*level.indent)) {
        ooxml::xml_write_start(writer, "w:pPr");
        write_indentation(writer, *level.indent);
        ooxml::xml_write_end(writer, "w:pPr");
    }
    model::RunProperties run = level.run.value_or(model::RunProperties{});
    // The font is written from level.font alone; clearing it in the copy keeps it from being
    // written a second time and from making an empty run look filled.
    run.font.reset();
    if (level.font || !model::run_properties_is_empty(run)) {
        ooxml::xml_write_start(writer, "w:rPr");
        if (level.font) write_fonts(writer, *level.font, true);
        write_run_property_children(writer, run, theme.colors);
        ooxml::xml_write_end(writer, "w:rPr");
    }
    ooxml::xml_write_end(writer, "w:lvl");
}

std::optional<std::vector<std::uint8_t>> write_numbering_part(const model::Numbering& numbering,
                                                              const core::Theme& theme) {
    const std::vector<const model::NumberingDef*> instances =
        written_numbering_instances(numbering.defs);
    // Instances with numId 0 have been filtered out already, so a model that holds nothing else
    // yields no part.
    if (instances.empty() && numbering.abstracts.empty()) return std::nullopt;

    // Abstracts made here for instances whose levels their abstract no
    // longer gives; they own copies of the levels.
    std::vector<model::AbstractNumbering> made;
    // What to write for one instance: the abstract it refers to, and whether its overrides go with
    // it. Settled beforehand, because the abstracts made on the way must be written before the
    // first w:num.
    struct Written {
        const model::NumberingDef* def;
        std::uint32_t abstract_id;
        bool with_overrides;
    };
    std::vector<Written> written;
    std::uint32_t next_id = model::next_abstract_numbering_id(numbering).value_or(0);
    for (const model::NumberingDef* def : instances) {
        if (def->abstractId) {
            const auto effective = model::instance_effective_levels(numbering, *def);
            // The abstract with the overrides applied must give exactly the levels the model
            // shows. If it does, the reference and the overrides are written as they are.
            if (effective && *effective == def->levels) {
                written.push_back({def, *def->abstractId, true});
                continue;
            }
        }
        // The copied levels are the final ones, with the effect of any override already in them,
        // so the w:num is written without overrides; repeating them would apply them a second time
        // to the new abstract.
        made.push_back(model::AbstractNumbering{.id = next_id, .levels = def->levels});
        written.push_back({def, next_id, false});
        ++next_id;
    }

    ooxml::XmlWriter writer = ooxml::new_xml_writer();
    ooxml::xml_write_start(writer, "w:numbering", {{"xmlns:w", ns::w}});
    auto write_abstract = [&](const model::AbstractNumbering& abstract) {
        ooxml::xml_write_start(writer, "w:abstractNum",
                               {{"w:abstractNumId", NumberText(abstract.id).view()}});
        // At most nine levels are written; any beyond that are left out.
        const std::size_t count = std::min<std::size_t>(abstract.levels.size(), 9);
        for (std::size_t i = 0; i < count; ++i)
            write_numbering_level(writer, static_cast<std::uint8_t>(i), abstract.levels[i], theme);
        ooxml::xml_write_end(writer, "w:abstractNum");
    };
    // The schema wants every w:abstractNum before the first w:num, so both groups of abstracts
    // come first.
    for (const model::AbstractNumbering& abstract : numbering.abstracts)
        write_abstract(abstract);
    for (const model::AbstractNumbering& abstract : made)
        write_abstract(abstract);
    for (const Written& entry : written) {
        ooxml::xml_write_start(writer, "w:num", {{"w:numId", NumberText(entry.def->id).view()}});
        write_number(writer, "w:abstractNumId", std::optional{entry.abstract_id});
        if (entry.with_overrides) {
            for (const model::LevelOverride& level_override : entry.def->overrides) {
                // An index past the last level is pulled back to it. The same index is used for
                // w:lvlOverride and the w:lvl inside, so the two agree.
                const auto index =
                    std::min<std::uint8_t>(level_override.level, model::max_list_level);
                ooxml::xml_write_start(writer, "w:lvlOverride",
                                       {{"w:ilvl", NumberText(unsigned{index}).view()}});
                // Writes nothing when no start is set. When both are present, w:startOverride has
                // to come before w:lvl.
                write_number(writer, "w:startOverride", level_override.start);
                if (level_override.definition)
                    write_numbering_level(writer, index, *level_override.definition, theme);
                ooxml::xml_write_end(writer, "w:lvlOverride");
            }
        }
        ooxml::xml_write_end(writer, "w:num");
    }
    ooxml::xml_write_end(writer, "w:numbering");
    return ooxml::xml_writer_into_bytes(std::move(writer));
}

} // namespace fennory::docx
