/*
 * Builds the levels for the list presets and the default bullet and numbered lists. A preset is
 * either a single level, taken from a table by its enum value, or a whole outline with one level
 * per allowed depth. Level texts use the "%<n>" placeholders, where n is the level index plus one.
 * The outline builders share small helpers for levels and indents, and those for headings and
 * articles also link each level to a heading style.
 */
#include "fennory/model/numbering/list_presets.hpp"

#include <algorithm>
#include <string>
#include <string_view>

namespace fennory::model {
namespace {

// Counts the level at index 0 too. article_rows and heading_outline_rows are indexed up to this
// depth, so each needs at least this many rows.
constexpr std::size_t outline_depth = max_list_level + 1;

constexpr std::string_view black_circle = "\xE2\x80\xA2";  // U+2022
constexpr std::string_view white_circle = "\xE2\x97\x8B";  // U+25CB
constexpr std::string_view black_square = "\xE2\x96\xA0";  // U+25A0
constexpr std::string_view arrowhead = "\xE2\x9E\xA2";     // U+27A2
constexpr std::string_view check_mark = "\xE2\x9C\x93";    // U+2713
constexpr std::string_view black_diamond = "\xE2\x97\x86"; // U+25C6
constexpr std::string_view en_dash = "\xE2\x80\x93";       // U+2013
constexpr std::string_view small_square = "\xE2\x96\xAA";  // U+25AA

// A single-level preset: numbered ones write "%<n>" and `text` after it,
// bullets write `text` alone.
struct SingleLevelRow {
    NumberFormat kind;
    std::string_view text;
    std::string_view font;
    LevelAlignment alignment;
};

// preset_level uses the numeric value of the ListPreset as the row index, so rows must stay in the
// order of the enum, and a new row in the middle shifts all presets after it.
constexpr SingleLevelRow single_level_rows[] = {
    {NumberFormat::decimal, ".", "", LevelAlignment::left},
    {NumberFormat::decimal, ")", "", LevelAlignment::left},
    {NumberFormat::upperRoman, ".", "", LevelAlignment::right},
    {NumberFormat::upperLetter, ".", "", LevelAlignment::left},
    {NumberFormat::lowerLetter, ")", "", LevelAlignment::left},
    {NumberFormat::lowerLetter, ".", "", LevelAlignment::left},
    {NumberFormat::lowerRoman, ".", "", LevelAlignment::right},
    {NumberFormat::bullet, black_circle, "Symbol", LevelAlignment::left},
    {NumberFormat::bullet, white_circle, "", LevelAlignment::left},
    {NumberFormat::bullet, black_square, "Wingdings", LevelAlignment::left},
    {NumberFormat::bullet, arrowhead, "Wingdings", LevelAlignment::left},
    {NumberFormat::bullet, check_mark, "", LevelAlignment::left},
    {NumberFormat::bullet, black_diamond, "", LevelAlignment::left},
    {NumberFormat::bullet, en_dash, "", LevelAlignment::left},
};

struct Bullet {
    std::string_view text;
    std::string_view font;
};

// The number counts from one, so level index 0 is "%1". Label expansion reads a single digit, so
// numbers above 9 would not work as placeholders.
std::string placeholder(std::size_t number) {
    return "%" + std::to_string(number);
}

Level make_level(NumberFormat kind, std::string text) {
    Level level;
    level.kind = kind;
    level.text = std::move(text);
    return level;
}

Level bullet_level(const Bullet& bullet) {
    Level level = make_level(NumberFormat::bullet, std::string(bullet.text));
    // The font is set even when the name is empty, unlike in preset_level, so callers here pass a
    // named one.
    level.font = NamedFont{std::string(bullet.font)};
    return level;
}

// First-line and hanging indents are alternatives, and each caller passes nullopt for the one it
// does not use.
Indent indent(std::int32_t left, std::optional<std::int32_t> first_line,
              std::optional<std::int32_t> hanging) {
    Indent result;
    result.left = left;
    result.firstLine = first_line;
    result.hanging = hanging;
    return result;
}

Indent hanging_indent(std::int32_t left, std::int32_t hanging) {
    return indent(left, std::nullopt, hanging);
}

std::string heading_style(std::size_t number) {
    return "Heading" + std::to_string(number);
}

// "%1<sep>%2<sep>...%<n>" with `after` appended to every group.
std::string joined_placeholders(std::size_t count, std::string_view between,
                                std::string_view after) {
    // For a count of 3, "." between and nothing after gives "%1.%2.%3"; nothing between and "."
    // after gives "%1.%2.%3.".
    std::string text;
    for (std::size_t n = 1; n <= count; ++n) {
        if (n > 1) text += between;
        text += placeholder(n);
        text += after;
    }
    return text;
}

// Outlines repeat these formats every three levels by taking the level index modulo 3.
constexpr NumberFormat decimal_letter_roman[] = {NumberFormat::decimal, NumberFormat::lowerLetter,
                                                 NumberFormat::lowerRoman};

std::vector<Level> outline_paren() {
    std::vector<Level> levels;
    for (std::size_t i = 0; i < outline_depth; ++i) {
        const std::string number = placeholder(i + 1);
        // The punctuation changes every three levels while the format cycles within them, so the
        // numbers look like 1) a) i), then (1) (a) (i), then 1. a. i.
        const std::string text = i < 3 ? number + ")" : i < 6 ? "(" + number + ")" : number + ".";
        Level& level = levels.emplace_back(make_level(decimal_letter_roman[i % 3], text));
        level.indent = hanging_indent(static_cast<std::int32_t>(360 * (i + 1)), 360);
    }
    return levels;
}

std::vector<Level> outline_decimal() {
    std::vector<Level> levels;
    for (std::size_t i = 0; i < outline_depth; ++i) {
        Level& level = levels.emplace_back(
            make_level(NumberFormat::decimal, joined_placeholders(i + 1, "", ".")));
        const auto step = static_cast<std::int32_t>(i);
        // The hanging part grows with depth to make room for longer numbers. At index 2 the left
        // indent is 1224 and the hanging 504, so the number starts at 720; in general it starts at
        // 360 times the index.
        level.indent = hanging_indent(360 + 432 * step, 360 + 72 * step);
    }
    return levels;
}

// Repeats three bullets down the outline and moves each level 360 further in.
std::vector<Level> outline_bullets() {
    constexpr Bullet bullets[] = {
        {arrowhead, "Wingdings"}, {black_square, "Wingdings"}, {black_circle, "Symbol"}};
    std::vector<Level> levels;
    for (std::size_t i = 0; i < outline_depth; ++i) {
        Level& level = levels.emplace_back(bullet_level(bullets[i % 3]));
        level.indent = hanging_indent(static_cast<std::int32_t>(360 * (i + 1)), 360);
    }
    return levels;
}

// One level of the article outline. The text is a full pattern that names its own placeholder, so
// a row cannot be moved to another depth without changing its text.
struct ArticleRow {
    std::string_view text;
    NumberFormat kind;
    std::int32_t left;
    // Hanging indent; 0 means a first-line indent of 0 instead.
    std::int32_t hanging;
    bool legal;
    LevelAlignment alignment;
};

constexpr ArticleRow article_rows[] = {
    {"Article %1.", NumberFormat::upperRoman, 0, 0, false, LevelAlignment::left},
    {"Section %1.%2", NumberFormat::decimalZero, 0, 0, true, LevelAlignment::left},
    {"(%3)", NumberFormat::lowerLetter, 720, 432, false, LevelAlignment::left},
    {"(%4)", NumberFormat::lowerRoman, 864, 144, false, LevelAlignment::right},
    {"%5)", NumberFormat::decimal, 1008, 432, false, LevelAlignment::left},
    {"%6)", NumberFormat::lowerLetter, 1152, 432, false, LevelAlignment::left},
    {"%7)", NumberFormat::lowerRoman, 1296, 288, false, LevelAlignment::right},
    {"%8.", NumberFormat::lowerLetter, 1440, 432, false, LevelAlignment::left},
    {"%9.", NumberFormat::lowerRoman, 1584, 144, false, LevelAlignment::right},
};

std::vector<Level> article_section() {
    std::vector<Level> levels;
    for (std::size_t i = 0; i < outline_depth; ++i) {
        const ArticleRow& row = article_rows[i];
        Level& level = levels.emplace_back(make_level(row.kind, std::string(row.text)));
        // A zero hanging indent is turned into an explicit first-line indent of 0, so the level
        // still sets that value instead of leaving it open.
        level.indent = row.hanging == 0 ? indent(row.left, 0, std::nullopt)
                                        : hanging_indent(row.left, row.hanging);
        level.legal = row.legal;
        level.alignment = row.alignment;
        level.style = heading_style(i + 1);
    }
    return levels;
}

std::vector<Level> heading_decimal() {
    std::vector<Level> levels;
    for (std::size_t i = 0; i < outline_depth; ++i) {
        Level& level = levels.emplace_back(
            make_level(NumberFormat::decimal, joined_placeholders(i + 1, ".", "")));
        // Left and hanging are equal, so every number starts at the margin and just the text moves
        // in: at index 2 both are 720 and the text is "%1.%2.%3".
        const auto step = static_cast<std::int32_t>(432 + 144 * i);
        level.indent = hanging_indent(step, step);
        level.style = heading_style(i + 1);
    }
    return levels;
}

struct OutlineRow {
    NumberFormat kind;
    std::string_view text;
};

// Row i belongs to level index i, and its text must use placeholder i + 1 to show the level's own
// number.
constexpr OutlineRow heading_outline_rows[] = {
    {NumberFormat::upperRoman, "%1."},  {NumberFormat::upperLetter, "%2."},
    {NumberFormat::decimal, "%3."},     {NumberFormat::lowerLetter, "%4)"},
    {NumberFormat::decimal, "(%5)"},    {NumberFormat::lowerLetter, "(%6)"},
    {NumberFormat::lowerRoman, "(%7)"}, {NumberFormat::lowerLetter, "(%8)"},
    {NumberFormat::lowerRoman, "(%9)"},
};

std::vector<Level> heading_outline() {
    std::vector<Level> levels;
    for (std::size_t i = 0; i < outline_depth; ++i) {
        const OutlineRow& row = heading_outline_rows[i];
        Level& level = levels.emplace_back(make_level(row.kind, std::string(row.text)));
        // The number starts 360 further in at each level: index 2 has a left indent of 1152 and
        // hangs 432, which puts it at 720.
        level.indent = hanging_indent(static_cast<std::int32_t>(432 + 360 * i), 432);
        level.style = heading_style(i + 1);
    }
    return levels;
}

// Only the top level shows a label. The deeper ones are still created, with no number, text or
// suffix, so that their heading styles are tied to the same list.
std::vector<Level> heading_chapter() {
    std::vector<Level> levels;
    for (std::size_t i = 0; i < outline_depth; ++i) {
        Level& level = levels.emplace_back(i == 0 ? make_level(NumberFormat::decimal, "Chapter %1")
                                                  : make_level(NumberFormat::none, ""));
        if (i > 0) level.suffix = LevelSuffix::nothing;
        level.indent = indent(0, 0, std::nullopt);
        level.style = heading_style(i + 1);
    }
    return levels;
}

// Sets just the id and the levels; the other members keep their defaults.
NumberingDef self_contained(std::uint32_t numId, std::vector<Level> levels) {
    NumberingDef def;
    def.id = numId;
    def.levels = std::move(levels);
    return def;
}

} // namespace

std::optional<Level> preset_level(ListPreset preset, std::uint8_t level) {
    const auto index = static_cast<std::size_t>(preset);
    // Presets past the end of the table, such as the outlines, have no single level. The check
    // must come before the row is read.
    if (index >= std::size(single_level_rows)) return std::nullopt;
    const SingleLevelRow& row = single_level_rows[index];
    // Bullets look the same at each depth, so the level argument is not used, and the row's
    // alignment is not copied.
    if (row.kind == NumberFormat::bullet) {
        Level result = make_level(row.kind, std::string(row.text));
        if (!row.font.empty()) result.font = NamedFont{std::string(row.font)};
        return result;
    }
    // A level that is too deep counts as the deepest. For level 2, a row with the text ")" gives
    // "%3)".
    const std::size_t number = std::min(level, max_list_level) + 1u;
    Level result = make_level(row.kind, placeholder(number) + std::string(row.text));
    result.alignment = row.alignment;
    return result;
}

std::optional<std::vector<Level>> preset_outline_levels(ListPreset preset) {
    switch (preset) {
    case ListPreset::outlineParen:
        return outline_paren();
    case ListPreset::outlineDecimal:
        return outline_decimal();
    case ListPreset::outlineBullets:
        return outline_bullets();
    case ListPreset::articleSection:
        return article_section();
    case ListPreset::headingDecimal:
        return heading_decimal();
    case ListPreset::headingOutline:
        return heading_outline();
    case ListPreset::headingChapter:
        return heading_chapter();
    // Single-level presets end up here; preset_level handles those.
    default:
        return std::nullopt;
    }
}

NumberingDef bullet_list_instance(std::uint32_t numId) {
    constexpr Bullet bullets[] = {
        {black_circle, "Symbol"}, {"o", "Courier New"}, {small_square, "Wingdings"}};
    std::vector<Level> levels;
    for (std::size_t i = 0; i < outline_depth; ++i) {
        Level& level = levels.emplace_back(bullet_level(bullets[i % 3]));
        // Bullets hang 360 to the left of the text, so the first sits at 360 with its text at 720,
        // and the second at 1080 with its text at 1440.
        level.indent = hanging_indent(static_cast<std::int32_t>(720 * (i + 1)), 360);
    }
    return self_contained(numId, std::move(levels));
}

NumberingDef numbered_list_instance(std::uint32_t numId) {
    // Matches decimal_letter_roman entry by entry: the roman levels hang by 180 instead of 360, so
    // at index 2 the text is at 2160 and the number at 1980.
    constexpr std::int32_t hanging[] = {360, 360, 180};
    std::vector<Level> levels;
    for (std::size_t i = 0; i < outline_depth; ++i) {
        Level& level =
            levels.emplace_back(make_level(decimal_letter_roman[i % 3], placeholder(i + 1) + "."));
        level.indent = hanging_indent(static_cast<std::int32_t>(720 * (i + 1)), hanging[i % 3]);
    }
    return self_contained(numId, std::move(levels));
}

} // namespace fennory::model
