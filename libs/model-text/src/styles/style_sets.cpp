/*
 * Makes ten built-in style sets from compact tables, reads a set out of a style sheet and writes a
 * set into one. The tables run in parallel: one index picks the id, the defaults and the look of
 * each entry, and make_builtin_set gathers them into a StyleSet. Applying a set overwrites the
 * defaults and the listed styles, after add_linked_pair has created those the sheet lacks, and
 * carries run formatting over to the linked character partners.
 */
#include "fennory/model/styles/style_sets.hpp"

#include "styles/style_values.hpp"

#include <algorithm>
#include <array>
#include <utility>

namespace fennory::model {
namespace {

using Slot = ThemeColorSlot;

// A plain pair that can live in the constant tables; color_of turns it into a Color when an entry
// is made.
struct Tint {
    Slot slot;
    double tint;
};

// The short description one entry is made from. Sizes are hundredths of a
// point, lengths and letter spacing twips.
struct Look {
    // An empty member states nothing and stays empty in the finished entry.
    std::optional<std::uint32_t> size;
    std::optional<std::int32_t> letter_spacing;
    std::optional<ThemeFontSlot> font;
    std::optional<std::int32_t> before;
    std::optional<std::int32_t> after;
    std::optional<double> line;
    std::optional<Tint> color;
    std::optional<Tint> bottom_border;
    std::optional<Tint> shading;
    // These flags can only switch something on. False leaves the run property unset, which is not
    // the same as stating it off.
    bool bold = false;
    bool italic = false;
    bool all_caps = false;
    bool small_caps = false;
    std::optional<ParagraphAlignment> alignment;
    // 1 to 3 for the headings.
    std::optional<std::uint8_t> level;

    // Returns a changed copy, so calls can be chained from a shared constant without altering it.
    // When two calls set the same member the later one wins: T carries an after of 0, and
    // space_after(240) replaces it.
    template <class Member, class Value>
    constexpr Look set(Member Look::*member, Value value) const {
        Look copy = *this;
        copy.*member = value;
        return copy;
    }
    constexpr Look with_size(std::uint32_t v) const { return set(&Look::size, v); }
    constexpr Look spaced(std::int32_t v) const { return set(&Look::letter_spacing, v); }
    constexpr Look minor_font() const { return set(&Look::font, ThemeFontSlot::minorLatin); }
    constexpr Look space(std::int32_t b, std::int32_t a) const {
        return set(&Look::before, b).set(&Look::after, a);
    }
    constexpr Look space_after(std::int32_t v) const { return set(&Look::after, v); }
    constexpr Look colored(Slot s, double t) const { return set(&Look::color, Tint{s, t}); }
    constexpr Look underlined(Slot s, double t) const {
        return set(&Look::bottom_border, Tint{s, t});
    }
    constexpr Look shaded(Slot s, double t) const { return set(&Look::shading, Tint{s, t}); }
    constexpr Look bolded() const { return set(&Look::bold, true); }
    constexpr Look italics() const { return set(&Look::italic, true); }
    constexpr Look caps() const { return set(&Look::all_caps, true); }
    constexpr Look small() const { return set(&Look::small_caps, true); }
    constexpr Look centered() const { return set(&Look::alignment, ParagraphAlignment::center); }
};

// Sizes each parallel table. Surplus rows do not compile, but a short table would be filled up
// with empty values, so a new set needs a row at the same position in every one.
constexpr std::size_t set_count = 10;

constexpr std::array<std::string_view, set_count> set_ids = {
    "word",    "basic", "blackWhite", "casual", "centered",
    "elegant", "lines", "minimalist", "modern", "shaded",
};

// Size is in hundredths of a point and after in twips: 1100 is 11 pt and 160 is 8 pt.
struct DefaultsRow {
    std::uint32_t size;
    std::int32_t after;
    double line;
};

// About 1.079 lines. The operands must be floating point, as integer division would give 1.
constexpr double word_line = 259.0 / 240.0;

// Rows in the order of set_ids. Index 7, minimalist, gets 10.5 pt text, 9 pt after each paragraph
// and a line factor of 1.1.
constexpr std::array<DefaultsRow, set_count> defaults_rows = {{
    {1100, 160, word_line},
    {1100, 200, 1.15},
    {1100, 160, word_line},
    {1100, 200, 1.15},
    {1100, 160, word_line},
    {1100, 200, 1.15},
    {1100, 160, word_line},
    {1050, 180, 1.1},
    {1100, 160, 1.1},
    {1100, 200, 1.15},
}};

// The after of 0 is a stated value, not a missing one: the entry builder asks whether the optional
// is filled, so the 0 reaches the entry.
constexpr Look title_base() {
    Look look;
    look.font = ThemeFontSlot::majorLatin;
    look.line = 1.0;
    look.after = 0;
    return look;
}

// Leaves the line factor empty, unlike title_base. The level must be 1 to 3, as the outline level
// is derived from it.
constexpr Look heading(std::uint8_t level, std::uint32_t size, std::int32_t before,
                       std::int32_t after, Slot slot, double tint) {
    Look look;
    look.font = ThemeFontSlot::majorLatin;
    look.level = level;
    return look.with_size(size).space(before, after).colored(slot, tint);
}

constexpr Look h1(std::uint32_t size, std::int32_t before, std::int32_t after, Slot slot,
                  double tint) {
    return heading(1, size, before, after, slot, tint);
}
constexpr Look h2(std::uint32_t size, std::int32_t before, std::int32_t after, Slot slot,
                  double tint) {
    return heading(2, size, before, after, slot, tint);
}
constexpr Look h3(std::uint32_t size, std::int32_t before, std::int32_t after, Slot slot,
                  double tint) {
    return heading(3, size, before, after, slot, tint);
}

constexpr Look T = title_base();
// The empty starting look, so a subtitle row states only what it spells out.
constexpr Look S{};

// Rows in the order of set_ids.
constexpr std::array<Look, set_count> title_looks = {
    T.with_size(2800),
    T.with_size(2600).colored(Slot::accent1, 0).caps(),
    T.with_size(2800).colored(Slot::dark1, 0).bolded(),
    T.with_size(3000).colored(Slot::accent2, -0.25).italics(),
    T.with_size(2600).spaced(40).caps().centered(),
    T.with_size(2800).spaced(20).colored(Slot::accent1, -0.5).small(),
    T.with_size(2800).space_after(240).underlined(Slot::accent1, 0),
    T.with_size(2400).spaced(-10).colored(Slot::dark1, 0.35),
    T.with_size(3000).spaced(-20).colored(Slot::dark1, 0).bolded(),
    T.with_size(2800).colored(Slot::accent1, -0.25).caps(),
};

// No row here states a size, a font or paragraph spacing, so those stay unset in the Subtitle
// entries.
constexpr std::array<Look, set_count> subtitle_looks = {
    S.colored(Slot::dark1, 0.35),
    S.spaced(20).colored(Slot::dark1, 0.35).caps(),
    S.colored(Slot::dark1, 0).italics(),
    S.colored(Slot::accent2, 0),
    S.colored(Slot::dark1, 0.35).centered(),
    S.colored(Slot::dark1, 0.35).italics(),
    S.colored(Slot::dark1, 0.35),
    S.spaced(30).colored(Slot::dark1, 0.35).caps(),
    S.colored(Slot::accent1, 0),
    S.spaced(20).colored(Slot::dark1, 0.35).caps(),
};

// In the last row the light1 text relies on the accent1 shading behind it, so change the two
// together.
constexpr std::array<Look, set_count> heading1_looks = {
    h1(1600, 240, 0, Slot::accent1, -0.25),
    h1(1400, 300, 40, Slot::accent1, -0.25).caps(),
    h1(1600, 360, 120, Slot::dark1, 0).bolded(),
    h1(1800, 360, 80, Slot::accent2, -0.25),
    h1(1400, 360, 120, Slot::accent1, 0).caps().centered(),
    h1(1600, 400, 120, Slot::accent1, -0.5).small(),
    h1(1600, 360, 120, Slot::accent1, -0.25).underlined(Slot::accent1, 0),
    h1(1300, 360, 120, Slot::dark1, 0).caps().spaced(20),
    h1(1500, 360, 80, Slot::dark1, 0).bolded(),
    h1(1400, 240, 0, Slot::light1, 0).caps().shaded(Slot::accent1, 0),
};

constexpr std::array<Look, set_count> heading2_looks = {
    h2(1300, 40, 0, Slot::accent1, -0.25),
    h2(1200, 120, 40, Slot::accent1, 0).caps(),
    h2(1300, 240, 80, Slot::dark1, 0).bolded(),
    h2(1400, 200, 40, Slot::accent2, 0).italics(),
    h2(1300, 200, 80, Slot::accent1, -0.25).centered(),
    h2(1400, 240, 80, Slot::accent1, -0.25).small(),
    h2(1300, 240, 80, Slot::accent1, -0.25).underlined(Slot::accent1, 0.6),
    h2(1100, 240, 80, Slot::accent1, 0).caps().spaced(10),
    h2(1200, 200, 40, Slot::accent1, 0).bolded(),
    h2(1200, 120, 0, Slot::accent1, -0.5).caps().shaded(Slot::accent1, 0.8),
};

// Rows 1 and 7, basic and minimalist, swap the major font that heading sets for the minor one.
constexpr std::array<Look, set_count> heading3_looks = {
    h3(1200, 40, 0, Slot::accent1, -0.5),
    h3(1100, 120, 40, Slot::accent1, -0.25).bolded().minor_font(),
    h3(1200, 200, 40, Slot::dark1, 0).bolded().italics(),
    h3(1200, 160, 40, Slot::accent2, -0.25),
    h3(1200, 160, 40, Slot::accent1, -0.25).italics().centered(),
    h3(1200, 200, 40, Slot::accent1, -0.25).italics(),
    h3(1200, 160, 40, Slot::accent1, -0.5),
    h3(1050, 200, 40, Slot::dark1, 0.35).bolded().minor_font(),
    h3(1200, 160, 40, Slot::dark1, 0.35),
    h3(1200, 240, 0, Slot::accent1, -0.5).caps(),
};

// Points at a whole table, from which the set index picks one look. A null pointer stands for an
// empty look.
struct EntryRow {
    std::string_view id;
    const std::array<Look, set_count>* looks;
};

// The six entries in order; Normal states nothing.
constexpr EntryRow entry_rows[] = {
    {"Normal", nullptr},           {"Title", &title_looks},       {"Subtitle", &subtitle_looks},
    {"Heading1", &heading1_looks}, {"Heading2", &heading2_looks}, {"Heading3", &heading3_looks},
};

// Expects an id from entry_rows. The last return serves Heading3 without testing for it, so a new
// row needs its own case here.
std::string entry_name(std::string_view id) {
    if (id == "Normal" || id == "Title" || id == "Subtitle") return std::string(id);
    if (id == "Heading1") return "heading 1";
    if (id == "Heading2") return "heading 2";
    return "heading 3";
}

Color color_of(const Tint& tint) {
    return detail::theme_color(tint.slot, tint.tint);
}

// Carries over only what the look states, so an empty look yields an entry with just an id and a
// name.
StyleSetEntry make_style_set_entry(std::string_view id, const Look& look) {
    StyleSetEntry entry;
    entry.id = std::string(id);
    entry.name = entry_name(id);

    RunProperties& run = entry.run;
    if (look.font) run.font = detail::theme_font(*look.font);
    run.size = look.size;
    run.charSpacing = look.letter_spacing;
    if (look.color) run.color = color_of(*look.color);
    if (look.bold) run.bold = true;
    if (look.italic) run.italic = true;
    if (look.all_caps) run.allCaps = true;
    if (look.small_caps) run.smallCaps = true;

    ParagraphProperties& paragraph = entry.paragraph;
    // Spacing is created only if one of its three parts is stated; otherwise it stays absent
    // instead of becoming an empty value.
    if (look.before || look.after || look.line)
        paragraph.spacing = detail::spacing(look.before, look.after, look.line);
    if (look.shading) paragraph.shading = color_of(*look.shading);
    paragraph.alignment = look.alignment;
    if (look.bottom_border) {
        BorderSide rule;
        rule.style = BorderStyle::single;
        rule.width = 20;
        rule.color = color_of(*look.bottom_border);
        rule.space = 1;
        // Creates the borders and fills in the bottom side alone.
        paragraph.borders.emplace().bottom = rule;
    }
    if (look.level) {
        paragraph.keepNext = true;
        // Outline levels count from 0, so levels 1, 2 and 3 become 0, 1 and 2. A level of 0 would
        // wrap to 255.
        paragraph.outlineLevel = static_cast<std::uint8_t>(*look.level - 1);
    }
    return entry;
}

// The index must be below set_count; the array accesses do not check it. Both callers derive it
// from set_ids or set_count.
StyleSet make_builtin_set(std::size_t index) {
    StyleSet set;
    set.id = std::string(set_ids[index]);
    const DefaultsRow& defaults = defaults_rows[index];
    set.defaults.run.font = detail::theme_font(ThemeFontSlot::minorLatin);
    set.defaults.run.size = defaults.size;
    set.defaults.paragraph.spacing = detail::spacing(std::nullopt, defaults.after, defaults.line);
    for (const EntryRow& row : entry_rows)
        set.styles.push_back(
            make_style_set_entry(row.id, row.looks ? (*row.looks)[index] : Look{}));
    return set;
}

// `base`, else the first of `base` + "2", "3", ... that `taken` rejects not.
template <class Taken>
std::string first_free(const std::string& base, std::string_view separator, Taken taken) {
    if (!taken(base)) return base;
    // Counting starts at 2 because the bare base stands for the first. With a space as separator a
    // taken "heading 1" becomes "heading 1 2"; with an empty one "Heading1Char" becomes
    // "Heading1Char2". The loop ends because a sheet holds finitely many styles.
    for (std::size_t n = 2;; ++n) {
        std::string candidate = base + std::string(separator) + std::to_string(n);
        if (!taken(candidate)) return candidate;
    }
}

// Tests names, not ids: a sheet can lack the id Heading1 and still have another style called
// "heading 1".
std::string free_name(const StyleSheet& sheet, const std::string& name) {
    return first_free(name, " ", [&](const std::string& candidate) {
        return find_style_by_name(sheet, candidate) != nullptr;
    });
}

// A character style that no other style holds as its linked partner.
bool is_free_character_style(const StyleSheet& sheet, const Style& style) {
    if (style.kind != StyleKind::character) return false;
    if (!style.link) return true;
    // Ownership has to be mutual. If the link names a missing style, or one that does not point
    // back, the character style counts as free.
    const Style* owner = find_style(sheet, *style.link);
    return owner == nullptr || owner->link != style.id;
}

// Appends the entry's style as a linked paragraph style with its character
// partner, reusing an existing "<id>Char" character style as the partner
// unless it already belongs to another pair.
void add_linked_pair(StyleSheet& sheet, const StyleSetEntry& entry) {
    Style paragraph = new_style(entry.id, free_name(sheet, entry.name), StyleKind::linked);
    // Normal is the root of the other entries, so basing it on itself would close a loop.
    if (entry.id != "Normal") {
        paragraph.basedOn = "Normal";
        paragraph.next = "Normal";
    }
    paragraph.quickFormat = true;
    paragraph.priority = entry.id.starts_with("Heading") ? 9 : 10;

    const std::string char_id = entry.id + "Char";
    if (Style* existing = find_style(sheet, char_id);
        existing != nullptr && is_free_character_style(sheet, *existing)) {
        // Written before the push_back below, which may move the styles in memory and leave
        // existing dangling.
        existing->link = entry.id;
        paragraph.link = char_id;
        sheet.styles.push_back(std::move(paragraph));
        return;
    }
    // Reached when the usual partner id is unused or held by a style that cannot be reused; in the
    // second case a number is added to the id.
    Style character = new_style(
        first_free(char_id, "",
                   [&](const std::string& id) { return find_style(sheet, id) != nullptr; }),
        "", StyleKind::character);
    // The two styles must name each other, so both links are set before either style is moved into
    // the sheet.
    paragraph.link = character.id;
    character.link = entry.id;
    character.custom = true;
    sheet.styles.push_back(std::move(paragraph));
    // Chosen after the paragraph style has been added, so its name is also among those avoided.
    character.name = free_name(sheet, entry.name + " Char");
    sheet.styles.push_back(std::move(character));
}

} // namespace

std::vector<StyleSet> builtin_style_sets() {
    std::vector<StyleSet> sets;
    sets.reserve(set_count);
    for (std::size_t i = 0; i < set_count; ++i)
        sets.push_back(make_builtin_set(i));
    return sets;
}

// The match is exact, including case: "blackWhite" is found and "blackwhite" gives nullopt.
std::optional<StyleSet> builtin_style_set(std::string_view id) {
    const auto found = std::ranges::find(set_ids, id);
    if (found == set_ids.end()) return std::nullopt;
    return make_builtin_set(static_cast<std::size_t>(found - set_ids.begin()));
}

// Entries the sheet lacks are skipped, so the set may hold fewer than six. Only id, name and
// formatting are taken; basedOn, next and link are not recorded.
StyleSet style_set_from_document(const StyleSheet& sheet, std::string_view id) {
    StyleSet set;
    set.id = std::string(id);
    set.defaults = sheet.defaults;
    for (const EntryRow& row : entry_rows) {
        const Style* style = find_style(sheet, row.id);
        if (style == nullptr) continue;
        StyleSetEntry entry;
        entry.id = style->id;
        entry.name = style->name;
        entry.paragraph = style->paragraph;
        entry.run = style->run;
        set.styles.push_back(std::move(entry));
    }
    return set;
}

// Formatting is replaced, not merged: what a style stated before and the entry leaves empty is
// lost. The name, kind and basedOn of an existing style are kept, and styles outside the set are
// not restyled unless they are a linked partner.
void apply_style_set(StyleSheet& sheet, const StyleSet& set) {
    sheet.defaults = set.defaults;
    for (const StyleSetEntry& entry : set.styles) {
        if (find_style(sheet, entry.id) == nullptr) add_linked_pair(sheet, entry);
        // Looked up afresh, since add_linked_pair may just have appended the style.
        Style& style = *find_style(sheet, entry.id);
        style.paragraph = entry.paragraph;
        style.run = entry.run;
        if (style.kind != StyleKind::linked || !style.link) continue;
        // The kind check keeps a link that names some other sort of style from having that style's
        // run formatting overwritten.
        if (Style* partner = find_style(sheet, *style.link);
            partner != nullptr && partner->kind == StyleKind::character)
            partner->run = entry.run;
    }
}

} // namespace fennory::model
