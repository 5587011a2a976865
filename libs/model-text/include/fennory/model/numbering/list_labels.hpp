#pragma once

// List numbers and the labels shown before list paragraphs. Labels are not
// stored: one pass over the body in document order derives them, counting
// every list across the paragraphs and tables in between.

#include "fennory/model/records/document.hpp"
#include "fennory/model/records/numbering.hpp"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

namespace fennory::model {

// The counter state of one labelling pass; create it empty and feed it every
// numbered paragraph in document order.
struct ListCounters {
    // One counter per level index; unset until the level is labelled or
    // after it restarts.
    using LevelCounters = std::array<std::optional<std::uint32_t>, max_list_level + 1>;

    // Keyed by list: instances on one abstract count together, a
    // self-contained instance counts alone (see list_counter_key).
    std::unordered_map<std::uint64_t, LevelCounters> counters;
    // (numId, level index) pairs that have had a label in this pass.
    std::unordered_set<std::uint64_t> seen;
};

// Key of the counters an instance uses: (true, abstractId) or (false, numId).
std::uint64_t list_counter_key(const NumberingDef& def);

// One number in a format: empty for bullet and none; letters repeat
// ("aa" for 27) up to 64 times; roman numerals stop growing at 64
// characters; ordinals take English suffixes.
std::string format_list_number(NumberFormat format, std::uint32_t number);

// Advances the counters for a paragraph at (numId, level) and gives its
// label, or none when numId is 0, names no instance or the level is not
// defined (the counters are then left as they were). Levels above 8 act as 8.
std::optional<std::string> format_list_label(ListCounters& counters, const Numbering& numbering,
                                             std::uint32_t numId, std::uint8_t level);

// The same step on one list's counters, for a level the instance defines
// (levels above 8 act as 8); `first` tells whether the instance's level has
// had no label before in the pass. Lets a caller that kept the counters
// after some paragraph count on from there.
std::string label_list_level(ListCounters::LevelCounters& counters, const NumberingDef& def,
                             std::uint8_t level, bool first);

// Whether the instance's level starts again at its first label in a pass,
// which then depends on what came before it.
bool starts_at_first_label(const NumberingDef& def, std::uint8_t level);

struct ListLabel {
    std::uint64_t blockId = 0;
    std::string label;

    bool operator==(const ListLabel&) const = default;
};

// Where a labelled paragraph counts: the key of its list's counters
// (list_counter_key), its numbering instance and its level.
struct ListPlace {
    std::uint64_t list = 0;
    std::uint32_t numId = 0;
    std::uint8_t level = 0;

    bool operator==(const ListPlace&) const = default;
};

// Tells where paragraphs count, from their own numbering or their style's,
// resolving each distinct base style once. A paragraph has a place exactly
// when format_list_label gives it a label. Holds on to the document's style
// sheet and numbering, which must outlive it unchanged.
class ListPlaces {
public:
    explicit ListPlaces(const Document& document);
    std::optional<ListPlace> of(const Paragraph& paragraph);

private:
    const StyleSheet& sheet_;
    const Numbering& numbering_;
    const Style* default_paragraph_;
    std::unordered_map<std::string_view, const Style*> base_styles_;
    std::unordered_map<const Style*, std::optional<NumberingRef>> style_lists_;
};

// A labelled paragraph with where it counts and its list's counters just
// after its label.
struct PlacedListLabel {
    ListLabel label;
    ListPlace place;
    ListCounters::LevelCounters counters{};
};

// The label of every labelled paragraph of the body (table cells included;
// notes, headers, footers, comments and text boxes are not walked), in
// document order, with where it counts.
std::vector<PlacedListLabel> compute_placed_list_labels(const Document& document);

// The same labels alone.
std::vector<ListLabel> compute_list_labels(const Document& document);

} // namespace fennory::model
