/*
 * Computes the label shown before each list paragraph by walking the body in document order and
 * counting per list. ListPlaces decides which list and level a paragraph belongs to, from its own
 * numbering or that of its style. label_list_level then moves the counters of that list and
 * expands the pattern of the level. The counters carry over from one paragraph to the next, so
 * labels come out right only when paragraphs are visited in order and each one once.
 */
#include "fennory/model/numbering/list_labels.hpp"

#include "fennory/model/styles/effective_formatting.hpp"
#include "fennory/model/styles/style_resolution.hpp"

#include <algorithm>
#include <charconv>
#include <iterator>
#include <limits>
#include <string_view>
#include <utility>

namespace fennory::model {
namespace {

// Letters and roman numerals stop growing at this many characters.
constexpr std::size_t max_number_text = 64;

struct Numeral {
    std::uint32_t value;
    std::string_view text;
};

// Ordered from largest to smallest, with the subtractive pairs in their places, because
// upper_roman takes the first numeral that fits.
constexpr Numeral roman_numerals[] = {
    {1000, "M"}, {900, "CM"}, {500, "D"}, {400, "CD"}, {100, "C"}, {90, "XC"}, {50, "L"},
    {40, "XL"},  {10, "X"},   {9, "IX"},  {5, "V"},    {4, "IV"},  {1, "I"},
};

std::string decimal_text(std::uint32_t number) {
    // Ten digits hold the largest 32-bit value, 4294967295, so to_chars cannot run out of room.
    char digits[10];
    const auto end = std::to_chars(std::begin(digits), std::end(digits), number).ptr;
    return std::string(digits, end);
}

// Past the alphabet the same letter is repeated: 1 is "a", 26 is "z", 27 is "aa" and 28 is "bb".
// Zero has no letter and returns early, since number - 1 would wrap around.
std::string letters(std::uint32_t number, char first) {
    if (number == 0) return {};
    const std::uint32_t index = (number - 1) % 26;
    const std::size_t count = std::min<std::size_t>((number - 1) / 26 + 1, max_number_text);
    return std::string(count, static_cast<char>(first + index));
}

// Takes the largest numeral that still fits until nothing is left: 1994 becomes M, CM, XC, IV.
// Zero gives empty text. The length limit keeps a huge number from producing millions of M's.
std::string upper_roman(std::uint32_t number) {
    std::string text;
    for (const Numeral& numeral : roman_numerals) {
        while (number >= numeral.value && text.size() < max_number_text) {
            text += numeral.text;
            number -= numeral.value;
        }
    }
    return text;
}

std::string_view ordinal_suffix(std::uint32_t number) {
    const std::uint32_t last_two = number % 100;
    // The numbers 11 to 13 take "th" in every hundred, so 111 gives "th" while 121 gives "st".
    if (last_two >= 11 && last_two <= 13) return "th";
    switch (number % 10) {
    case 1:
        return "st";
    case 2:
        return "nd";
    case 3:
        return "rd";
    default:
        return "th";
    }
}

// The level fills the low 8 bits and the id sits above it, so two different pairs cannot share a
// key: id 3 at level 2 gives 770.
std::uint64_t seen_key(std::uint32_t num_id, std::uint8_t level) {
    return (std::uint64_t{num_id} << 8) | level;
}

// The number a "%<digit>" placeholder shows for level index `index`.
void append_placeholder(std::string& label, const NumberingDef& def,
                        const ListCounters::LevelCounters& counters, std::size_t index,
                        bool legal) {
    // These defaults stand for a level that the definition does not have: it shows as decimal 1
    // unless it has a counter.
    NumberFormat format = NumberFormat::decimal;
    std::uint32_t value = 1;
    if (index < def.levels.size()) {
        const Level& level = def.levels[index];
        format = level.kind;
        // This comparison depends on the order in which NumberFormat declares its values;
        // reordering them changes which formats a legal level prints as decimal.
        if (legal && format < NumberFormat::decimalZero) format = NumberFormat::decimal;
        value = level.start;
    }
    // A level that has not been counted yet shows its start value. The counter is only read here,
    // so mentioning a level in a pattern does not advance it.
    if (counters[index]) value = *counters[index];
    label += format_list_number(format, value);
}

// The level's pattern with every "%<digit 1-9>" replaced by that level's
// number; any other "%" is copied.
std::string expand_label_pattern(const NumberingDef& def,
                                 const ListCounters::LevelCounters& counters,
                                 const Level& current) {
    std::string label;
    label.reserve(current.text.size() + 8);
    const std::string_view pattern = current.text;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        const char c = pattern[i];
        // Just one digit is taken, so "%10" is the number of the first level followed by "0". With
        // counters 3 and 2, "%1.%2)" becomes "3.2)".
        if (c == '%' && i + 1 < pattern.size() && pattern[i + 1] >= '1' && pattern[i + 1] <= '9') {
            append_placeholder(label, def, counters, static_cast<std::size_t>(pattern[i + 1] - '1'),
                               current.legal);
            ++i;
        } else {
            label += c;
        }
    }
    return label;
}

} // namespace

// Instances with the same abstractId share one count. Bit 32 keeps the two kinds of key apart:
// abstractId 5 gives 4294967301, while a definition without one and with id 5 gives 5.
std::uint64_t list_counter_key(const NumberingDef& def) {
    if (def.abstractId) return (std::uint64_t{1} << 32) | *def.abstractId;
    return def.id;
}

std::string format_list_number(NumberFormat format, std::uint32_t number) {
    switch (format) {
    case NumberFormat::bullet:
    case NumberFormat::none:
        return {};
    case NumberFormat::decimal:
        return decimal_text(number);
    case NumberFormat::decimalZero:
        return number < 10 ? "0" + decimal_text(number) : decimal_text(number);
    case NumberFormat::lowerLetter:
        return letters(number, 'a');
    case NumberFormat::upperLetter:
        return letters(number, 'A');
    case NumberFormat::upperRoman:
        return upper_roman(number);
    case NumberFormat::lowerRoman: {
        std::string text = upper_roman(number);
        // The shift works because upper_roman yields nothing but the letters A to Z.
        std::ranges::transform(text, text.begin(),
                               [](char c) { return static_cast<char>(c - 'A' + 'a'); });
        return text;
    }
    case NumberFormat::ordinal:
        return decimal_text(number) + std::string(ordinal_suffix(number));
    }
    return {};
}

// Each successful call advances the counters, so asking twice for the same paragraph gives two
// different labels. An unknown numId, numId 0 or a level the definition lacks returns nullopt and
// leaves the counters alone.
std::optional<std::string> format_list_label(ListCounters& counters, const Numbering& numbering,
                                             std::uint32_t numId, std::uint8_t level) {
    const NumberingDef* def = find_numbering_instance(numbering, numId);
    if (def == nullptr || numId == 0) return std::nullopt;
    const std::uint8_t index = std::min(level, max_list_level);
    if (index >= def->levels.size()) return std::nullopt;
    const bool first = counters.seen.insert(seen_key(numId, index)).second;
    return label_list_level(counters.counters[list_counter_key(*def)], *def, index, first);
}

// The definition must have the level after clamping, since levels[index] is not checked here; both
// callers in this file make sure of it first.
std::string label_list_level(ListCounters::LevelCounters& list, const NumberingDef& def,
                             std::uint8_t level, bool first) {
    const std::uint8_t index = std::min(level, max_list_level);
    const Level& current = def.levels[index];
    // Using a level clears the deeper ones unless their restart value is at or below it. With
    // restart 1, the level at index 2 starts over after index 0 but counts on after index 1; with
    // restart 0 it is never cleared here.
    for (std::size_t deeper = index + 1u; deeper <= max_list_level; ++deeper) {
        const bool kept = deeper < def.levels.size() && def.levels[deeper].restart &&
                          *def.levels[deeper].restart <= index;
        if (!kept) list[deeper].reset();
    }

    std::optional<std::uint32_t>& counter = list[index];
    // The first use of an instance at a level applies its start override even when the shared list
    // is already counting: a list at 4 with an override of 1 goes back to 1. starts_at_first_label
    // must be tested first, as it guarantees that the search finds an entry with a start.
    if (first && starts_at_first_label(def, index))
        counter = *std::ranges::find(def.overrides, index, &LevelOverride::level)->start;
    else if (counter)
        counter = *counter == std::numeric_limits<std::uint32_t>::max() ? *counter : *counter + 1;
    else
        counter = current.start;

    // Bullet text is returned as it is, with any "%1" left in, but the counter has already moved.
    if (current.kind == NumberFormat::bullet) return current.text;
    return expand_label_pattern(def, list, current);
}

bool starts_at_first_label(const NumberingDef& def, std::uint8_t level) {
    const auto start_override =
        std::ranges::find(def.overrides, std::min(level, max_list_level), &LevelOverride::level);
    return start_override != def.overrides.end() && start_override->start;
}

ListPlaces::ListPlaces(const Document& document)
    : sheet_(document.styles), numbering_(document.numbering),
      default_paragraph_(default_style_of_kind(document.styles, StyleKind::paragraph)) {}

// The paragraph's own numbering wins over its style, so an own numId of 0 takes it out of a list
// that the style would put it in.
std::optional<ListPlace> ListPlaces::of(const Paragraph& paragraph) {
    std::optional<NumberingRef> ref = paragraph.props.numbering;
    if (!ref) {
        const Style* base = default_paragraph_;
        if (const std::optional<std::string>& own = paragraph.props.style) {
            // An empty entry is inserted first and filled only when it is new, so each style name
            // is looked up once, even if the result is null. The second cache does the same per
            // base style, so the styles must not change while this object is in use.
            auto [known, inserted] = base_styles_.try_emplace(*own);
            if (inserted) known->second = paragraph_base_style(sheet_, paragraph.props);
            base = known->second;
        }
        if (base == nullptr) return std::nullopt;
        auto [cached, inserted] = style_lists_.try_emplace(base);
        if (inserted) cached->second = resolve_paragraph_style(sheet_, base->id).numbering;
        ref = cached->second;
    }
    if (!ref || ref->numId == 0) return std::nullopt;
    const NumberingDef* def = find_numbering_instance(numbering_, ref->numId);
    if (def == nullptr || std::min(ref->level, max_list_level) >= def->levels.size())
        return std::nullopt;
    // The bounds check above uses the clamped level, but the place keeps the level as written, so
    // users of it must clamp again before indexing.
    return ListPlace{.list = list_counter_key(*def), .numId = ref->numId, .level = ref->level};
}

std::vector<PlacedListLabel> compute_placed_list_labels(const Document& document) {
    std::vector<PlacedListLabel> labels;
    ListCounters counters;
    ListPlaces places(document);
    for (const Paragraph& paragraph : body_paragraphs(document)) {
        const auto place = places.of(paragraph);
        if (!place) continue;
        // The lookup cannot fail here, because a place is returned only after the same lookup has
        // succeeded.
        const NumberingDef& def = *find_numbering_instance(document.numbering, place->numId);
        ListCounters::LevelCounters& list = counters.counters[place->list];
        const std::uint8_t index = std::min(place->level, max_list_level);
        const bool first = counters.seen.insert(seen_key(place->numId, index)).second;
        // The label is built before the push, so that the counters stored with it already include
        // this paragraph.
        std::string label = label_list_level(list, def, index, first);
        labels.push_back(
            {.label = {paragraph.id, std::move(label)}, .place = *place, .counters = list});
    }
    return labels;
}

std::vector<ListLabel> compute_list_labels(const Document& document) {
    std::vector<ListLabel> labels;
    for (PlacedListLabel& placed : compute_placed_list_labels(document))
        labels.push_back(std::move(placed.label));
    return labels;
}

} // namespace fennory::model
