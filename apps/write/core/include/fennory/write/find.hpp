#pragma once

// Find in the body of a document: plain text, a wildcard pattern of this
// system's own small language, or formatting alone, with an optional
// formatting filter. Find never changes the document.
//
// Rules of this area:
// - Hits never cross paragraphs and never overlap; ranges are paragraph
//   offsets (one per Unicode scalar of run text, one per other inline).
//   Comment and bookmark marks are invisible to the match, so a hit may
//   span them, and then includes them.
// - The wildcard matcher backtracks, and patterns are outside input, so
//   each paragraph has a step budget: once spent, the paragraph yields no
//   further hits and the search goes on. The backtracking keeps its own
//   stack, so a long pattern cannot exhaust the thread's.

#include "fennory/write/engine_error.hpp"
#include "fennory/write/write_command.hpp"

#include <cstdint>
#include <expected>
#include <fennory/model.hpp>
#include <limits>
#include <string>
#include <variant>
#include <vector>

namespace fennory::write {

struct FindLimits {
    // Matcher calls per paragraph, over all start positions.
    std::uint64_t wildcard_steps = 200000;
};

struct ParagraphMatches {
    std::uint64_t block = 0;
    // Half-open offset ranges, ascending, not overlapping, none empty.
    std::vector<std::pair<std::uint64_t, std::uint64_t>> ranges{};

    bool operator==(const ParagraphMatches&) const = default;
};

// "nothing to find" without text and format; "wildcards: {}" with the
// pattern's error.
[[nodiscard]] std::expected<std::vector<ParagraphMatches>, EngineError>
find_matches(const model::Document& document, const FindQuery& query,
             const FindLimits& limits = {});

struct WildcardToken {
    enum class Kind : std::uint8_t { literal, any, set, word_start, word_end };
    static constexpr std::uint64_t unbounded = std::numeric_limits<std::uint64_t>::max();

    Kind kind = Kind::literal;
    char32_t literal = 0;
    // Inclusive ranges of a set.
    std::vector<std::pair<char32_t, char32_t>> ranges{};
    bool negated = false;
    std::uint64_t min = 1;
    std::uint64_t max = 1;
    bool lazy = false;

    bool operator==(const WildcardToken&) const = default;
};

struct WildcardError {
    // "@" or "{" with no single-character item before it.
    struct NoItem {
        char op = '@';
        bool operator==(const NoItem&) const = default;
    };
    // "}" or "]".
    struct Missing {
        char closing = '}';
        bool operator==(const Missing&) const = default;
    };
    struct BadCount {
        std::string inner{};
        bool operator==(const BadCount&) const = default;
    };
    struct BadRange {
        char32_t lower = 0;
        char32_t upper = 0;
        bool operator==(const BadRange&) const = default;
    };
    struct TrailingEscape {
        bool operator==(const TrailingEscape&) const = default;
    };
    struct EmptyPattern {
        bool operator==(const EmptyPattern&) const = default;
    };
    using Kind = std::variant<NoItem, Missing, BadCount, BadRange, TrailingEscape, EmptyPattern>;

    Kind kind;

    std::string text() const;
    bool operator==(const WildcardError&) const = default;
};

[[nodiscard]] std::expected<std::vector<WildcardToken>, WildcardError>
compile_wildcards(std::string_view pattern);

} // namespace fennory::write
