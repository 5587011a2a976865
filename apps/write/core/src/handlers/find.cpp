#include "handlers/find.hpp"

#include "engine/patch_assembly.hpp"
#include "handlers/handler.hpp"
#include "handlers/paragraph.hpp"
#include "primitives/inline_range.hpp"
#include "primitives/text_primitives.hpp"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <fennory/text/decimal.hpp>
#include <fennory/text/scalars.hpp>
#include <fennory/text/utf8.hpp>
#include <fennory/text/white_space.hpp>
#include <string>
#include <unicode/uchar.h>
#include <utility>

namespace fennory::write {
namespace {

using Ranges = std::vector<std::pair<std::uint64_t, std::uint64_t>>;
using Token = WildcardToken;

bool is_word_char(char32_t c) {
    if (c < 0x80)
        return (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z') || (c >= U'0' && c <= U'9') ||
               c == U'_';
    const auto scalar = static_cast<UChar32>(c);
    if (u_hasBinaryProperty(scalar, UCHAR_ALPHABETIC)) return true;
    const auto type = u_charType(scalar);
    return type == U_DECIMAL_DIGIT_NUMBER || type == U_LETTER_NUMBER || type == U_OTHER_NUMBER;
}

// The lower-case form when it is one character, else the character: no
// folding changes a text's length. That is the simple mapping, one table
// lookup, everywhere but U+0130, whose full mapping is two characters (i
// and a dot above); asking for the full mapping built a string for every
// character of a text beyond ASCII.
char32_t fold_beyond_ascii(char32_t c) {
    if (c == U'\u0130') return c;
    return static_cast<char32_t>(u_tolower(static_cast<UChar32>(c)));
}

inline char32_t fold(char32_t c) {
    if (c < 0x80) return c >= U'A' && c <= U'Z' ? c + 32 : c;
    return fold_beyond_ascii(c);
}

inline char fold(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c;
}

// --- the wildcard language --------------------------------------------------

[[nodiscard]] std::optional<std::uint64_t> parse_count(std::string_view text) {
    text = text::trim_white_space(text);
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    if (text.empty()) return std::nullopt;
    std::uint64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc{} || end != text.data() + text.size()) return std::nullopt;
    return value;
}

bool repeatable(const std::vector<Token>& tokens) {
    return !tokens.empty() && tokens.back().min == 1 && tokens.back().max == 1;
}

// --- matching ----------------------------------------------------------------

// The characters of one paragraph the matchers see (comment and bookmark
// marks left out), with the offset each stands for. Without a format
// filter or marks, as most paragraphs are, every character stands for its
// own offset and may match: the lists beside `chars` stay empty.
struct Searchable {
    std::u32string chars;
    std::vector<std::uint64_t> offsets;
    std::vector<std::uint8_t> allowed;
    std::vector<std::uint8_t> from_run;
    std::uint64_t length = 0;

    std::uint64_t offset_of(std::size_t at) const { return offsets.empty() ? at : offsets[at]; }
};

bool accepts(const Token& token, char32_t c) {
    switch (token.kind) {
    case Token::Kind::literal:
        return c == token.literal;
    case Token::Kind::any:
        return true;
    case Token::Kind::set: {
        const bool inside = std::ranges::any_of(
            token.ranges, [c](const auto& r) { return c >= r.first && c <= r.second; });
        return inside != token.negated;
    }
    default:
        return false;
    }
}

// Backtracking in the order of the recursive definition (each token's
// counts tried lazily or greedily, the first success wins), with an
// explicit stack and a shared step budget.
class WildcardMatcher {
public:
    WildcardMatcher(const std::vector<Token>& tokens, const std::u32string& chars,
                    std::uint64_t budget)
        : tokens_(tokens), chars_(chars), budget_(budget), runs_(tokens.size()) {}

    // The end of the match starting at `start`, if any.
    std::optional<std::size_t> match(std::size_t start) {
        stack_.clear();
        std::size_t k = 0;
        std::size_t p = start;
        for (;;) {
            if (++steps_ > budget_) return std::nullopt;
            if (k == tokens_.size()) return p;
            Frame frame{.k = k, .p = p};
            if (options(frame)) {
                stack_.push_back(frame);
                k = frame.k + 1;
                p = frame.p + frame.current;
                continue;
            }
            // Back to the nearest token with a count left to try.
            for (;;) {
                if (stack_.empty()) return std::nullopt;
                Frame& top = stack_.back();
                if (top.current != top.last) {
                    top.current = top.lazy ? top.current + 1 : top.current - 1;
                    k = top.k + 1;
                    p = top.p + top.current;
                    break;
                }
                stack_.pop_back();
            }
        }
    }

    bool exhausted() const { return steps_ > budget_; }

private:
    struct Frame {
        std::size_t k = 0;
        std::size_t p = 0;
        std::size_t current = 0;
        std::size_t last = 0;
        bool lazy = false;
    };

    // The first count to try and the last; false when none fits.
    bool options(Frame& frame) {
        const Token& token = tokens_[frame.k];
        const std::size_t size = chars_.size();
        const std::size_t p = frame.p;
        if (token.kind == Token::Kind::word_start || token.kind == Token::Kind::word_end) {
            const bool after = p < size && is_word_char(chars_[p]);
            const bool before = p > 0 && is_word_char(chars_[p - 1]);
            const bool ok =
                token.kind == Token::Kind::word_start ? after && !before : before && !after;
            frame.current = frame.last = 0;
            return ok;
        }
        const std::size_t n = available(frame.k, p);
        if (n < token.min) return false;
        const auto min = static_cast<std::size_t>(token.min);
        frame.lazy = token.lazy;
        frame.current = token.lazy ? min : n;
        frame.last = token.lazy ? n : min;
        return true;
    }

    // How many characters from p the token accepts, up to its max; the runs
    // of a repeated token are counted once per paragraph.
    std::size_t available(std::size_t k, std::size_t p) {
        const Token& token = tokens_[k];
        const std::size_t left = chars_.size() - std::min(p, chars_.size());
        const std::uint64_t cap = std::min<std::uint64_t>(token.max, left);
        if (token.kind == Token::Kind::any) return static_cast<std::size_t>(cap);
        if (token.max == 1) return cap == 1 && accepts(token, chars_[p]) ? 1 : 0;
        std::vector<std::uint32_t>& run = runs_[k];
        if (run.empty()) {
            run.assign(chars_.size() + 1, 0);
            for (std::size_t i = chars_.size(); i-- > 0;)
                run[i] = accepts(token, chars_[i]) ? run[i + 1] + 1 : 0;
        }
        return static_cast<std::size_t>(std::min<std::uint64_t>(run[p], cap));
    }

    const std::vector<Token>& tokens_;
    const std::u32string& chars_;
    std::uint64_t budget_;
    std::uint64_t steps_ = 0;
    std::vector<Frame> stack_;
    std::vector<std::vector<std::uint32_t>> runs_;
};

bool all_allowed(const std::vector<std::uint8_t>& mask, std::size_t from, std::size_t to) {
    return mask.empty() || std::all_of(mask.begin() + static_cast<std::ptrdiff_t>(from),
                                       mask.begin() + static_cast<std::ptrdiff_t>(to),
                                       [](std::uint8_t b) { return b != 0; });
}

Ranges search_wildcards(const std::vector<Token>& tokens, const Searchable& text,
                        std::uint64_t budget) {
    Ranges hits;
    WildcardMatcher matcher(tokens, text.chars, budget);
    std::size_t start = 0;
    while (start < text.chars.size() && !matcher.exhausted()) {
        const auto end = matcher.match(start);
        if (end && *end > start && all_allowed(text.allowed, start, *end)) {
            hits.emplace_back(start, *end);
            start = *end;
        } else {
            ++start;
        }
    }
    return hits;
}

// A plain query as the search compares it: folded unless case matters, and
// as bytes as well when every character is ASCII, so that a paragraph is
// searched in its UTF-8 without decoding it: no byte of a character beyond
// ASCII equals an ASCII one, and of those characters only the Kelvin sign
// folds to ASCII (U+0130 is kept as itself), so only a paragraph holding
// that sign needs the decoded road when case does not matter.
struct PlainQuery {
    std::u32string chars;
    std::optional<std::string> ascii;
    bool match_case = false;
    bool whole_word = false;
};

constexpr std::string_view kelvin_sign = "\u212A";

bool holds_ascii_folding_sign(std::string_view utf8) {
    return utf8.find(kelvin_sign) != std::string_view::npos;
}

// The characters around a match for the whole-word test: in UTF-8 the
// neighbour is decoded; none (0) at an edge.
char32_t char_before(std::u32string_view chars, std::size_t at) {
    return at > 0 ? chars[at - 1] : 0;
}
char32_t char_at(std::u32string_view chars, std::size_t at) {
    return at < chars.size() ? chars[at] : 0;
}
char32_t char_at(std::string_view utf8, std::size_t at) {
    if (at >= utf8.size()) return 0;
    const auto* p = reinterpret_cast<const unsigned char*>(utf8.data()) + at;
    char32_t c = 0;
    return text::decode_utf8(p, reinterpret_cast<const unsigned char*>(utf8.data()) + utf8.size(),
                             c)
               ? c
               : U'\uFFFD';
}
char32_t char_before(std::string_view utf8, std::size_t at) {
    if (at == 0) return 0;
    std::size_t start = at - 1;
    while (start > 0 && at - start < 4 && text::is_utf8_continuation(utf8[start]))
        --start;
    return char_at(utf8.substr(0, at), start);
}

// Byte offsets of matches in a paragraph's UTF-8 made offsets in its
// characters, counting the text between one and the next once.
void to_scalar_offsets(std::string_view utf8, Ranges& hits) {
    std::size_t byte = 0;
    std::uint64_t scalars = 0;
    const auto convert = [&](std::uint64_t& offset) {
        scalars += text::scalar_count(utf8.substr(byte, offset - byte));
        byte = offset;
        offset = scalars;
    };
    for (auto& [from, to] : hits) {
        convert(from);
        convert(to);
    }
}

PlainQuery plain_query(std::string_view text, bool match_case, bool whole_word) {
    PlainQuery query{
        .chars = text::decode_scalars(text),
        .ascii = {},
        .match_case = match_case,
        .whole_word = whole_word,
    };
    if (!match_case)
        std::ranges::transform(query.chars, query.chars.begin(),
                               [](char32_t c) { return fold(c); });
    if (std::ranges::all_of(query.chars, [](char32_t c) { return c < 0x80; })) {
        query.ascii.emplace();
        for (const char32_t c : query.chars)
            query.ascii->push_back(static_cast<char>(c));
    }
    return query;
}

// The first place from `d` up to `last` where `first`, the query's first
// character, stands; past `last` when there is none.
std::size_t next_first(std::u32string_view chars, std::size_t d, std::size_t last, char32_t first,
                       bool match_case) {
    while (d <= last && (match_case ? chars[d] : fold(chars[d])) != first)
        ++d;
    return d;
}

// Most bytes of a paragraph are not the query's first: eight are passed at
// once. Without case a letter and its capital differ in one bit, set in
// both by the or.
std::size_t next_first(std::string_view chars, std::size_t d, std::size_t last, char first,
                       bool match_case) {
    const bool either = !match_case && first >= 'a' && first <= 'z';
    constexpr std::uint64_t ones = 0x0101010101010101;
    const std::uint64_t lift = either ? ones * 0x20 : 0;
    const std::uint64_t wanted = ones * static_cast<unsigned char>(first);
    for (; d + 8 <= chars.size() && d <= last; d += 8) {
        std::uint64_t word = 0;
        std::memcpy(&word, chars.data() + d, 8);
        // Zero where the byte is the one wanted.
        const std::uint64_t x = (word | lift) ^ wanted;
        if (((x - ones) & ~x & (ones << 7)) != 0) break;
    }
    const auto bit = static_cast<char>(either ? 0x20 : 0);
    while (d <= last && (chars[d] | bit) != first)
        ++d;
    return d;
}

// `query` is `how`'s, in the characters of `chars`, which are folded as
// they are compared rather than copied folded first.
template <class Char>
Ranges search_plain(std::basic_string_view<Char> query, std::basic_string_view<Char> chars,
                    const std::vector<std::uint8_t>& allowed, const PlainQuery& how) {
    Ranges hits;
    if (query.size() > chars.size() || query.empty()) return hits;
    const auto same = [&how](Char c, Char wanted) {
        return (how.match_case ? c : fold(c)) == wanted;
    };
    const Char first = query.front();
    const std::size_t last = chars.size() - query.size();
    std::size_t d = 0;
    while ((d = next_first(chars, d, last, first, how.match_case)) <= last) {
        const std::size_t end = d + query.size();
        bool hit =
            std::equal(chars.begin() + static_cast<std::ptrdiff_t>(d + 1),
                       chars.begin() + static_cast<std::ptrdiff_t>(end), query.begin() + 1, same);
        if (hit && how.whole_word)
            hit = !is_word_char(char_before(chars, d)) && !is_word_char(char_at(chars, end));
        if (hit && all_allowed(allowed, d, end)) {
            hits.emplace_back(d, end);
            d = end;
        } else {
            ++d;
        }
    }
    return hits;
}

Ranges search_format_runs(const Searchable& text) {
    Ranges hits;
    std::size_t i = 0;
    while (i < text.chars.size()) {
        if (!text.allowed[i] || !text.from_run[i]) {
            ++i;
            continue;
        }
        const std::size_t start = i;
        while (i < text.chars.size() && text.allowed[i] && text.from_run[i])
            ++i;
        hits.emplace_back(start, i);
    }
    return hits;
}

// --- the format filter -------------------------------------------------------

// No format, or one that sets nothing.
bool format_is_empty(const FindFormat* format) {
    return !format ||
           ((!format->run || model::run_properties_is_empty(*format->run)) &&
            (!format->paragraph || model::paragraph_properties_is_empty(*format->paragraph)) &&
            (!format->style || format->style->empty()) && !format->highlight);
}

// Optional is a std::optional or a model::OptionalBox.
template <class Optional>
bool matches_if_set(const Optional& wanted, const Optional& actual) {
    return !wanted || (actual && *actual == *wanted);
}

bool flag_matches(const model::Flag& wanted, const model::Flag& actual) {
    return !wanted || actual.value_or(false) == *wanted;
}

bool line_matches(const model::LineSpacing& wanted, const model::LineSpacing& actual) {
    return wanted.index() == actual.index() && wanted == actual;
}

bool paragraph_matches(const model::ParagraphProperties& wanted,
                       const model::ParagraphProperties& actual) {
    if (!matches_if_set(wanted.alignment, actual.alignment)) return false;
    if (wanted.indent) {
        const model::Indent have = actual.indent.value_or(model::Indent{});
        if (!matches_if_set(wanted.indent->left, have.left) ||
            !matches_if_set(wanted.indent->firstLine, have.firstLine) ||
            !matches_if_set(wanted.indent->right, have.right) ||
            !matches_if_set(wanted.indent->hanging, have.hanging))
            return false;
    }
    if (wanted.spacing) {
        const model::Spacing have = actual.spacing.value_or(model::Spacing{});
        if (!matches_if_set(wanted.spacing->before, have.before) ||
            !matches_if_set(wanted.spacing->after, have.after))
            return false;
        if (wanted.spacing->line && !(have.line && line_matches(*wanted.spacing->line, *have.line)))
            return false;
    }
    return flag_matches(wanted.keepNext, actual.keepNext) &&
           flag_matches(wanted.pageBreakBefore, actual.pageBreakBefore);
}

bool run_matches(const model::RunProperties& wanted, const model::RunProperties& actual) {
    return flag_matches(wanted.bold, actual.bold) && flag_matches(wanted.italic, actual.italic) &&
           flag_matches(wanted.strike, actual.strike) &&
           (!wanted.underline ||
            actual.underline.value_or(model::UnderlineStyle::none) == *wanted.underline) &&
           matches_if_set(wanted.font, actual.font) && matches_if_set(wanted.size, actual.size) &&
           matches_if_set(wanted.color, actual.color) &&
           matches_if_set(wanted.highlight, actual.highlight) &&
           matches_if_set(wanted.verticalAlign, actual.verticalAlign);
}

bool is_highlighted(const model::RunProperties& props) {
    return props.highlight && !std::holds_alternative<model::AutoColor>(*props.highlight);
}

// What a non-empty format asks of one paragraph: whether it qualifies,
// and the run-level conditions.
struct Filter {
    const FindFormat& format;
    const model::Style* style = nullptr;
    std::optional<std::string> character_style{};
    bool run_conditions = false;
};

// `utf8` is the paragraph's text.
Searchable searchable_text(const model::Document& document, const model::Paragraph& paragraph,
                           std::string_view utf8, const std::optional<Filter>& filter) {
    Searchable text;
    std::u32string projection = text::decode_scalars(utf8);
    text.length = projection.size();
    if (!filter && std::ranges::none_of(paragraph.inlines, is_anchor_mark)) {
        text.chars = std::move(projection);
        return text;
    }
    text.chars.resize(projection.size());
    text.offsets.resize(projection.size());
    text.allowed.resize(projection.size());
    text.from_run.resize(projection.size());
    std::size_t size = 0;
    bool paragraph_ok = true;
    if (filter) {
        const FindFormat& format = filter->format;
        if (format.paragraph)
            paragraph_ok = paragraph_matches(
                *format.paragraph, model::resolve_paragraph_properties(document, paragraph.props));
        if (paragraph_ok && format.style && !format.style->empty()) {
            if (!filter->style) {
                paragraph_ok = false;
            } else if (filter->style->kind == model::StyleKind::paragraph ||
                       filter->style->kind == model::StyleKind::linked) {
                const model::Style* base =
                    model::paragraph_base_style(document.styles, paragraph.props);
                paragraph_ok = base && base->id == filter->style->id;
            }
        }
    }
    std::uint64_t offset = 0;
    for (const model::Inline& item : paragraph.inlines) {
        const auto* run = std::get_if<model::Run>(&item);
        const std::uint64_t length = run ? text::scalar_count(run->text) : 1;
        if (!run && is_anchor_mark(item)) {
            offset += length;
            continue;
        }
        bool verdict = paragraph_ok;
        if (verdict && filter) {
            if (run) {
                const model::RunProperties effective =
                    model::resolve_run_properties(document, paragraph.props, *run);
                const FindFormat& format = filter->format;
                verdict = (!format.highlight || is_highlighted(effective) == *format.highlight) &&
                          (!format.run || run_matches(*format.run, effective)) &&
                          (!filter->character_style || run->style == filter->character_style);
            } else {
                verdict = !filter->run_conditions;
            }
        }
        const std::uint64_t end = std::min<std::uint64_t>(offset + length, projection.size());
        for (std::uint64_t at = offset; at < end; ++at, ++size) {
            text.chars[size] = projection[at];
            text.offsets[size] = at;
            text.allowed[size] = verdict;
            text.from_run[size] = run != nullptr;
        }
        offset += length;
    }
    text.chars.resize(size);
    text.offsets.resize(size);
    text.allowed.resize(size);
    text.from_run.resize(size);
    return text;
}

// For each range, the index of the run holding it and the offset that run
// starts at.
using Holders = std::vector<std::pair<std::size_t, std::uint64_t>>;

// An inline's width, in characters or in the bytes of the paragraph's text.
std::uint64_t width_of(const model::Inline& item, bool in_bytes) {
    if (!in_bytes) return model::inline_width(item);
    const auto* run = std::get_if<model::Run>(&item);
    return run ? run->text.size() : model::inline_text_size(item);
}

// Finds the run holding each range; false when a range crosses an inline.
// `in_bytes`: the ranges are offsets in the paragraph's text.
bool find_holding_runs(const std::vector<model::Inline>& inlines, const Ranges& ranges,
                       bool in_bytes, Holders& holders) {
    holders.clear();
    std::size_t at = 0;
    std::uint64_t start = 0;
    std::uint64_t width = inlines.empty() ? 0 : width_of(inlines.front(), in_bytes);
    for (const auto& [from, to] : ranges) {
        while (at < inlines.size() && start + width <= from) {
            start += width;
            ++at;
            width = at < inlines.size() ? width_of(inlines[at], in_bytes) : 0;
        }
        if (at == inlines.size() || !std::holds_alternative<model::Run>(inlines[at]) ||
            to > start + width)
            return false;
        holders.emplace_back(at, start);
    }
    return true;
}

// The inlines with every range replaced, each holding run's text rebuilt in
// one pass and in the run's own look: what splicing the ranges in one by one
// gives once the paragraph's runs are normalised for the patch. Built beside
// the old inlines, which the inverse then takes whole instead of a copy;
// `rebuilt` is room reused from paragraph to paragraph.
std::vector<model::Inline> replaced_within_runs(const std::vector<model::Inline>& inlines,
                                                const Ranges& ranges, const Holders& holders,
                                                bool in_bytes, std::string_view replacement,
                                                std::string& rebuilt) {
    const auto bytes = [in_bytes](std::string_view text, std::uint64_t offset) {
        return in_bytes ? static_cast<std::size_t>(offset) : text::scalar_offset(text, offset);
    };
    std::vector<model::Inline> out;
    out.reserve(inlines.size());
    std::size_t k = 0;
    for (std::size_t index = 0; index < inlines.size(); ++index) {
        if (k == holders.size() || holders[k].first != index) {
            out.push_back(inlines[index]);
            continue;
        }
        const model::Run& run = std::get<model::Run>(inlines[index]);
        const std::string_view old = run.text;
        rebuilt.clear();
        std::size_t byte = 0;
        std::uint64_t offset = holders[k].second;
        for (; k < holders.size() && holders[k].first == index; ++k) {
            const auto [from, to] = ranges[k];
            const std::size_t begin = byte + bytes(old.substr(byte), from - offset);
            const std::size_t end = begin + bytes(old.substr(begin), to - from);
            rebuilt.append(old.substr(byte, begin - byte));
            rebuilt.append(replacement);
            byte = end;
            offset = to;
        }
        rebuilt.append(old.substr(byte));
        out.push_back(
            model::Run{.props = run.props, .text = rebuilt, .style = run.style, .link = run.link});
    }
    return out;
}

// A query made ready for the paragraphs of one document, with the room its
// search reuses from paragraph to paragraph.
class BodySearch {
public:
    [[nodiscard]] static std::expected<BodySearch, EngineError>
    prepare(const model::Document& document, const FindQuery& query, const FindLimits& limits);

    // The matches of one paragraph of the body, in offsets of the paragraph.
    Ranges hits(const model::Paragraph& paragraph);

    // What the last search learnt of its paragraph on the way: its length,
    // where it counted it, and whether the ranges are offsets in the bytes
    // of its text, each over ASCII bytes alone, as a search of its UTF-8
    // gives them: a run then spans as many offsets as it has bytes.
    struct Searched {
        std::optional<std::uint64_t> length;
        bool in_bytes = false;
    };
    const Searched& searched() const { return searched_; }

    // The last search's ranges made offsets in its paragraph's characters.
    void scalar_offsets(Ranges& hits) const {
        if (searched_.in_bytes && searched_.length != utf8_.size()) to_scalar_offsets(utf8_, hits);
    }

private:
    BodySearch(const model::Document& document, const FindLimits& limits)
        : document_(document), limits_(limits) {}

    const model::Document& document_;
    FindLimits limits_;
    std::optional<std::vector<Token>> tokens_;
    std::optional<Filter> filter_;
    std::optional<PlainQuery> plain_;
    std::string utf8_;
    Searched searched_;
};

std::expected<BodySearch, EngineError> BodySearch::prepare(const model::Document& document,
                                                           const FindQuery& query,
                                                           const FindLimits& limits) {
    const bool filtered = !format_is_empty(query.format ? &*query.format : nullptr);
    if (query.text.empty() && !filtered) return std::unexpected(invalid_command("nothing to find"));
    BodySearch search(document, limits);
    if (!query.text.empty() && query.wildcards) {
        auto compiled = compile_wildcards(query.text);
        if (!compiled)
            return std::unexpected(invalid_command("wildcards: " + compiled.error().text()));
        search.tokens_ = std::move(*compiled);
    }
    if (filtered) {
        const FindFormat& format = *query.format;
        Filter& filter = search.filter_.emplace(Filter{.format = format});
        if (format.style && !format.style->empty()) {
            filter.style = model::find_style(document.styles, *format.style);
            if (filter.style && filter.style->kind == model::StyleKind::character)
                filter.character_style = filter.style->id;
        }
        filter.run_conditions = (format.run && !model::run_properties_is_empty(*format.run)) ||
                                filter.character_style || format.highlight;
    }
    if (!search.tokens_ && !query.text.empty())
        search.plain_ = plain_query(query.text, query.matchCase, query.wholeWord);
    return search;
}

Ranges BodySearch::hits(const model::Paragraph& paragraph) {
    utf8_.clear();
    model::append_paragraph_text(paragraph, utf8_);
    if (plain_ && plain_->ascii && !filter_ &&
        std::ranges::none_of(paragraph.inlines, is_anchor_mark)) {
        // Text without continuation bytes holds no folding sign.
        const std::uint64_t length = text::scalar_count(utf8_);
        if (plain_->match_case || length == utf8_.size() || !holds_ascii_folding_sign(utf8_)) {
            searched_ = {.length = length, .in_bytes = true};
            return search_plain<char>(*plain_->ascii, utf8_, {}, *plain_);
        }
    }
    const Searchable text = searchable_text(document_, paragraph, utf8_, filter_);
    searched_ = {};
    const Ranges hits =
        tokens_  ? search_wildcards(*tokens_, text, limits_.wildcard_steps)
        : plain_ ? search_plain<char32_t>(plain_->chars, text.chars, text.allowed, *plain_)
                 : search_format_runs(text);
    Ranges entry;
    entry.reserve(hits.size());
    for (const auto& [s, e] : hits)
        entry.emplace_back(s < text.chars.size() ? text.offset_of(s) : text.length,
                           text.offset_of(e - 1) + 1);
    return entry;
}

// About where the JSON of a replace-all over much of the body outgrows the
// caches: below it, the blocks are still in the cache when the reply writes
// them, and copying JSON written early would cost more than it saves.
constexpr std::size_t written_from_blocks = 8192;

} // namespace

std::string WildcardError::text() const {
    struct Text {
        std::string operator()(const NoItem& e) const {
            return e.op == '@' ? "@ without an item before it" : "{} without an item before it";
        }
        std::string operator()(const Missing& e) const {
            return std::string("missing ") + e.closing;
        }
        std::string operator()(const BadCount& e) const { return "bad count {" + e.inner + "}"; }
        std::string operator()(const BadRange& e) const {
            std::string out = "bad range ";
            text::append_utf8(out, e.lower);
            out += '-';
            text::append_utf8(out, e.upper);
            return out;
        }
        std::string operator()(const TrailingEscape&) const { return "pattern ends with \\"; }
        std::string operator()(const EmptyPattern&) const { return "empty pattern"; }
    };
    return std::visit(Text{}, kind);
}

std::expected<std::vector<WildcardToken>, WildcardError>
compile_wildcards(std::string_view pattern) {
    const std::u32string chars = text::decode_scalars(pattern);
    const std::size_t size = chars.size();
    std::vector<Token> tokens;
    const auto fail = [](WildcardError::Kind kind) {
        return std::unexpected(WildcardError{std::move(kind)});
    };
    for (std::size_t i = 0; i < size; ++i) {
        const char32_t c = chars[i];
        switch (c) {
        case U'*':
            tokens.push_back(
                Token{.kind = Token::Kind::any, .min = 0, .max = Token::unbounded, .lazy = true});
            break;
        case U'?':
            tokens.push_back(Token{.kind = Token::Kind::any});
            break;
        case U'<':
            tokens.push_back(Token{.kind = Token::Kind::word_start});
            break;
        case U'>':
            tokens.push_back(Token{.kind = Token::Kind::word_end});
            break;
        case U'(':
        case U')':
            break;
        case U'\\':
            if (i + 1 == size) return fail(WildcardError::TrailingEscape{});
            tokens.push_back(Token{.kind = Token::Kind::literal, .literal = chars[++i]});
            break;
        case U'@':
            if (!repeatable(tokens)) return fail(WildcardError::NoItem{'@'});
            tokens.back().max = Token::unbounded;
            break;
        case U'{': {
            if (!repeatable(tokens)) return fail(WildcardError::NoItem{'{'});
            const std::size_t close = chars.find(U'}', i + 1);
            if (close == std::u32string::npos) return fail(WildcardError::Missing{'}'});
            const std::string inner =
                text::encode_scalars(std::u32string_view(chars).substr(i + 1, close - i - 1));
            const std::size_t comma = inner.find(',');
            const auto lower = parse_count(std::string_view(inner).substr(0, comma));
            std::optional<std::uint64_t> upper = lower;
            if (comma != std::string::npos) {
                const std::string_view rest = std::string_view(inner).substr(comma + 1);
                upper = text::trim_white_space(rest).empty() ? std::optional(Token::unbounded)
                                                             : parse_count(rest);
            }
            if (!lower || !upper || *upper < *lower) return fail(WildcardError::BadCount{inner});
            tokens.back().min = *lower;
            tokens.back().max = *upper;
            i = close;
            break;
        }
        case U'[': {
            Token set{.kind = Token::Kind::set};
            std::size_t j = i + 1;
            if (j < size && chars[j] == U'!') {
                set.negated = true;
                ++j;
            }
            bool first = true;
            for (;; first = false) {
                if (j >= size) return fail(WildcardError::Missing{']'});
                if (chars[j] == U']' && !first) break;
                char32_t lower = chars[j];
                if (lower == U'\\' && j + 1 < size) lower = chars[++j];
                ++j;
                if (j + 1 < size && chars[j] == U'-' && chars[j + 1] != U']') {
                    const char32_t upper = chars[j + 1];
                    if (upper < lower) return fail(WildcardError::BadRange{lower, upper});
                    set.ranges.emplace_back(lower, upper);
                    j += 2;
                } else {
                    set.ranges.emplace_back(lower, lower);
                }
            }
            tokens.push_back(std::move(set));
            i = j;
            break;
        }
        default:
            tokens.push_back(Token{.kind = Token::Kind::literal, .literal = c});
            break;
        }
    }
    if (tokens.empty()) return fail(WildcardError::EmptyPattern{});
    return tokens;
}

std::expected<std::vector<ParagraphMatches>, EngineError>
find_matches(const model::Document& document, const FindQuery& query, const FindLimits& limits) {
    auto search = BodySearch::prepare(document, query, limits);
    if (!search) return std::unexpected(std::move(search.error()));
    std::vector<ParagraphMatches> found;
    for (const model::Paragraph& paragraph : model::body_paragraphs(document))
        if (Ranges hits = search->hits(paragraph); !hits.empty()) {
            search->scalar_offsets(hits);
            found.push_back(ParagraphMatches{.block = paragraph.id, .ranges = std::move(hits)});
        }
    return found;
}

HandlerResult find_replace(DocState& state, const FindReplace& command, ChangeSet& changes) {
    if (command.replace.find_first_of("\r\n") != std::string::npos)
        return std::unexpected(invalid_command("replacement must not contain line feeds"));
    const FindFormat* look = command.replaceFormat ? command.replaceFormat->get() : nullptr;
    const bool formats = !format_is_empty(look);
    const model::Style* new_style = nullptr;
    if (formats && look->style && !look->style->empty()) {
        new_style = model::find_style(state.document.styles, *look->style);
        if (!new_style)
            return std::unexpected(EngineError{EngineError::UnknownParagraphStyle{*look->style}});
    }
    const FindQuery query{.text = command.find,
                          .matchCase = command.matchCase,
                          .wholeWord = command.wholeWord,
                          .wildcards = command.wildcards,
                          .format =
                              command.format ? std::optional(**command.format) : std::nullopt};
    auto search = BodySearch::prepare(state.document, query, {});
    if (!search) return std::unexpected(std::move(search.error()));
    // Every target is found before the first change, by the walk that
    // searches it, not looked up again: the engine keeps no copy of the
    // document for this command to put back.
    struct Target {
        model::Block* block;
        Ranges ranges;
        // The body position of the top-level block holding it.
        std::size_t top;
        BodySearch::Searched searched;
    };
    std::vector<Target> found;
    // Each paragraph's JSON is written for the patch as soon as it is
    // rewritten, while its runs are in the cache: the patch and the reply
    // then walk none of them again. Only a step whose first marks these
    // are can line its JSON up with them.
    WrittenBlocks* written =
        changes.changed.empty() && state.document.body.size() >= written_from_blocks
            ? &changes.written
            : nullptr;
    // What that JSON will take.
    std::size_t sent_bytes = 0;
    // Whether the search is over; `top` the block's body position.
    const auto search_block = [&](model::Block& block, std::size_t top) {
        const auto* paragraph = std::get_if<model::Paragraph>(&block);
        if (!paragraph) return false;
        Ranges hits = search->hits(*paragraph);
        if (hits.empty()) return false;
        if (!command.all) hits.resize(1);
        if (written) sent_bytes += sent_block_bytes(block);
        found.push_back({.block = &block,
                         .ranges = std::move(hits),
                         .top = top,
                         .searched = search->searched()});
        return !command.all;
    };
    model::BlockList& body = state.document.body;
    for (std::size_t top = 0; top < body.size(); ++top) {
        bool done = false;
        if (std::holds_alternative<model::Paragraph>(body[top])) {
            done = search_block(body[top], top);
        } else {
            model::BlockCursor<model::Block> cursor(body[top], model::TextBoxes::skip);
            while (model::Block* block = cursor.next())
                if ((done = search_block(*block, top))) break;
        }
        if (done) break;
    }
    const bool format_only = command.replace.empty() && formats;
    model::RunProperties patch;
    std::optional<std::string> character_style;
    std::optional<std::string> paragraph_style;
    bool sets_paragraph_style = false;
    if (formats) {
        if (look->run) patch = *look->run;
        if (look->highlight == false) patch.highlight = model::Color{model::AutoColor{}};
        if (look->highlight == true && !patch.highlight)
            patch.highlight = model::Color{core::Rgb{.red = 0xFF, .green = 0xFF, .blue = 0x00}};
        if (new_style && new_style->kind == model::StyleKind::character)
            character_style = new_style->id;
        if (new_style && (new_style->kind == model::StyleKind::paragraph ||
                          new_style->kind == model::StyleKind::linked)) {
            sets_paragraph_style = true;
            if (default_paragraph_style_id(state.document.styles) != new_style->id)
                paragraph_style = new_style->id;
        }
    }
    const std::uint64_t replace_length = text::scalar_count(command.replace);
    std::size_t count = 0;
    // A command is large: growing this list by doubling would move every
    // inverse again and again.
    std::vector<WriteCommand> inverses;
    inverses.reserve(formats ? 2 * found.size() : found.size());
    // The JSON is laid down from the end of its room towards the front as
    // the paragraphs are rewritten, last first, so that it stands in the
    // order the reply reads it; `json_front` is where it starts.
    std::size_t json_front = 0;
    std::string sent;
    if (written) {
        written->json.resize(sent_bytes);
        json_front = sent_bytes;
        written->spans.resize(found.size());
        changes.written_tops.reserve(found.size());
        for (const Target& target : found)
            changes.written_tops.push_back(static_cast<std::uint32_t>(target.top));
    }
    std::vector<std::optional<std::string>> held;
    for (const Target& target : found)
        changes.mark_changed(model::block_id(*target.block));
    // Rewriting text inside its runs leaves every other inline in its place.
    bool marks_in_place = !formats;
    Holders holders;
    std::string rebuilt;
    // Last paragraph first: the inverses are then in the order undo takes
    // them, with no pass to reverse a list as long as the document.
    for (auto target = found.rbegin(); target != found.rend(); ++target) {
        Ranges& ranges = target->ranges;
        model::Paragraph& paragraph = std::get<model::Paragraph>(*target->block);
        const std::uint64_t block = paragraph.id;
        std::vector<model::Inline> old_inlines;
        // Only a replacement format can change paragraph properties.
        std::optional<model::ParagraphProperties> old_props;
        if (formats) old_props = paragraph.props;
        // The paragraph's new length, where the search counted the old one.
        std::optional<std::uint64_t> length;
        const bool in_bytes = target->searched.in_bytes;
        if (!formats && find_holding_runs(paragraph.inlines, ranges, in_bytes, holders)) {
            std::vector<model::Inline> rewritten = replaced_within_runs(
                paragraph.inlines, ranges, holders, in_bytes, command.replace, rebuilt);
            old_inlines = std::exchange(paragraph.inlines, std::move(rewritten));
            count += ranges.size();
            if (const auto old_length = target->searched.length) {
                length = *old_length + ranges.size() * replace_length;
                for (const auto& [from, to] : ranges)
                    *length -= to - from;
            }
        } else {
            marks_in_place = false;
            if (in_bytes) {
                rebuilt.clear();
                model::append_paragraph_text(paragraph, rebuilt);
                to_scalar_offsets(rebuilt, ranges);
            }
            old_inlines = paragraph.inlines;
            for (auto range = ranges.rbegin(); range != ranges.rend(); ++range) {
                ++count;
                auto [from, to] = *range;
                if (!format_only) {
                    std::vector<model::Inline> replacement;
                    if (!command.replace.empty()) {
                        model::Run run = formatting_at_offset(paragraph, from);
                        run.text = command.replace;
                        replacement.push_back(std::move(run));
                    }
                    const KeptAnchors kept = replace_inlines_keeping_anchors(
                        paragraph, from, to, std::move(replacement));
                    from += offset_after_end_marks(paragraph.inlines, from, kept.kept);
                    to = from + replace_length;
                }
                if (formats) format_run_range(paragraph, from, to, patch, character_style);
            }
        }
        if (formats) {
            if (look->paragraph) {
                model::ParagraphProperties merged = *look->paragraph;
                merged.style.reset();
                merged.numbering.reset();
                merged.sectionEnd.reset();
                model::merge_paragraph_properties(paragraph.props, merged);
            }
            if (sets_paragraph_style) paragraph.props.style = paragraph_style;
        }
        // A paragraph holding a drawing is sent with what its text boxes
        // hold; it is left to the patch.
        if (written && !holds_nodes_below(*target->block)) {
            normalize_block_runs(*target->block);
            sent.clear();
            write_sent_block(sent, *target->block, state, held);
            const auto n = static_cast<std::size_t>(found.rend() - target) - 1;
            if (sent.size() > json_front) {
                // Out of room: as much again is made in front.
                const std::size_t more = std::max(written->json.size(), sent.size());
                written->json.insert(0, more, '\0');
                json_front += more;
                for (std::size_t later = n + 1; later < found.size(); ++later)
                    if (auto& [begin, end] = written->spans[later]; end > begin) {
                        begin += more;
                        end += more;
                    }
            }
            json_front -= sent.size();
            std::memcpy(written->json.data() + json_front, sent.data(), sent.size());
            written->spans[n] = {json_front, json_front + sent.size()};
        }
        if (old_props && paragraph.props != *old_props)
            inverses.push_back(RestoreParagraphProps{.items = {{block, std::move(*old_props)}}});
        inverses.push_back(
            RestoreInlines{.block = block,
                           .from = 0,
                           .to = cap_offset(length ? *length : model::paragraph_length(paragraph)),
                           .inlines = std::move(old_inlines)});
    }
    changes.marks_in_place = marks_in_place;
    changes.info =
        count == 1 ? std::string("1 replacement") : std::to_string(count) + " replacements";
    return Compound{.commands = std::move(inverses)};
}

} // namespace fennory::write
