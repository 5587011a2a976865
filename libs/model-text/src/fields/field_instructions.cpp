/*
 * Turns the instruction text of a field into a typed kind and back. parse_field_instruction splits
 * off the keyword, takes a first argument where the kind needs one and reads switches from what
 * remains; compose_field_instruction writes a kind with its switches in one fixed order. Switches
 * that have no place in the kind are lost on the way, and dropped_format_switch names the first
 * formatting switch affected. Both directions share the keyword and number format tables, so a
 * change to a table alters reading and writing together.
 */
#include "fennory/model/fields/field_instructions.hpp"

#include "fennory/text.hpp"
#include "fields/instruction_text.hpp"

#include <algorithm>
#include <array>
#include <limits>
#include <utility>

namespace fennory::model {

using fennory::text::trim_white_space;
namespace {

// The value is an owned copy, while the remainder is a view into the instruction and lasts only as
// long as that text.
struct Argument {
    std::string value;
    std::string_view remainder;
};

std::optional<Argument> first_argument(std::string_view tail) {
    const std::string_view text = skip_white_space(tail);
    if (text.empty()) return std::nullopt;
    if (text.front() == '"') {
        QuotedValue quoted_value = read_quoted(text.substr(1));
        // An unclosed or empty quotation counts as no argument, and so does a switch in the
        // argument's place: "REF \h" has no target and is not parsed at all.
        if (!quoted_value.closed || quoted_value.value.empty()) return std::nullopt;
        return Argument{std::move(quoted_value.value), quoted_value.rest};
    }
    if (text.front() == '\\') return std::nullopt;
    std::size_t length = 0;
    const std::size_t end = find_white_space(text, 0, length);
    return Argument{std::string(text.substr(0, end)), text.substr(end + length)};
}

// Only a token made of a backslash and the letter counts, so "\hx" is no match for 'h'. The token
// is folded and the letter is not, so callers pass it in lowercase.
bool has_switch(std::string_view remainder, char letter) {
    for (const std::string_view token : split_tokens(remainder))
        if (token.size() == 2 && token[0] == '\\' && fennory::text::fold_ascii(token[1]) == letter)
            return true;
    return false;
}

std::optional<std::string_view> switch_argument(std::string_view remainder, char letter) {
    const auto tokens = split_tokens(remainder);
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        if (tokens[i].size() != 2 || tokens[i][0] != '\\' || tokens[i][1] != letter) continue;
        // The first matching switch decides, even if it comes last and has no value. Whatever
        // token follows is taken as the value, so "\r \h" gives "\h", which is no number and
        // leaves the reset unset.
        if (i + 1 == tokens.size()) return std::nullopt;
        std::string_view value = tokens[i + 1];
        while (!value.empty() && value.front() == '"')
            value.remove_prefix(1);
        while (!value.empty() && value.back() == '"')
            value.remove_suffix(1);
        return value;
    }
    return std::nullopt;
}

// The argument of the switch at the start of `text`.
std::string switch_value(std::string_view text) {
    // The text must begin with a two-character switch. Both callers ensure it: date_picture starts
    // at a found "\@", and dropped_format_switch stops at a backslash that ends the text.
    text = skip_white_space(text.substr(2));
    if (!text.empty() && text.front() == '"') return read_quoted(text.substr(1)).value;
    std::size_t length = 0;
    return std::string(text.substr(0, find_white_space(text, 0, length)));
}

std::optional<std::string> date_picture(std::string_view tail) {
    const std::size_t at = tail.find("\\@");
    if (at == std::string_view::npos) return std::nullopt;
    std::string picture = switch_value(tail.substr(at));
    if (picture.empty()) return std::nullopt;
    return picture;
}

template <class Number>
std::optional<Number> unsigned_value(std::optional<std::string_view> text) {
    return text ? read_decimal_integer<Number>(*text) : std::nullopt;
}

// Case tells the formats apart, so the words are compared exactly: "roman" gives i, ii and "ROMAN"
// gives I, II.
constexpr std::array<std::pair<std::string_view, NumberFormat>, 4> seq_formats{{
    {"alphabetic", NumberFormat::lowerLetter},
    {"ALPHABETIC", NumberFormat::upperLetter},
    {"roman", NumberFormat::lowerRoman},
    {"ROMAN", NumberFormat::upperRoman},
}};

std::optional<NumberFormat> seq_format(std::optional<std::string_view> word) {
    if (!word) return std::nullopt;
    for (const auto& [text, format] : seq_formats)
        if (text == *word) return format;
    return std::nullopt;
}

// Decimal is not in the table and an unset format equals no entry, so both are written as ARABIC.
// Reading that word back gives an unset format, which evaluate_seq_fields shows as decimal.
std::string_view seq_format_word(std::optional<NumberFormat> format) {
    for (const auto& [text, each] : seq_formats)
        if (format == each) return text;
    return "ARABIC";
}

// The kinds that take no members, by keyword.
constexpr std::array<std::pair<std::string_view, FieldKind>, 10> plain_kinds{{
    {"PAGE", field::Page{}},
    {"NUMPAGES", field::NumPages{}},
    {"SECTIONPAGES", field::SectionPages{}},
    {"FILENAME", field::FileName{}},
    {"AUTHOR", field::Author{}},
    {"TITLE", field::Title{}},
    {"SUBJECT", field::Subject{}},
    {"KEYWORDS", field::Keywords{}},
    {"COMMENTS", field::Comments{}},
    {"LASTSAVEDBY", field::LastSavedBy{}},
}};

std::string flag(bool set, std::string_view text) {
    return set ? std::string(text) : std::string();
}

// Kinds with members have their own overload; the template takes the rest and looks the type up in
// plain_kinds. A kind with neither an overload nor an entry there gives an empty instruction, so
// adding a kind means adding one of the two.
struct Composer {
    std::string operator()(const field::Date& f) const { return dated("DATE", f.format); }
    std::string operator()(const field::Time& f) const { return dated("TIME", f.format); }
    std::string operator()(const field::SaveDate& f) const { return dated("SAVEDATE", f.format); }
    std::string operator()(const field::DocProperty& f) const {
        return "DOCPROPERTY " + argument_text(f.name);
    }
    std::string operator()(const field::Ref& f) const {
        return "REF " + argument_text(f.bookmark) + flag(f.number, " \\n") +
               flag(f.relative, " \\r") + flag(f.full, " \\w") + flag(f.position, " \\p") +
               flag(f.hyperlink, " \\h");
    }
    std::string operator()(const field::PageRef& f) const {
        return "PAGEREF " + argument_text(f.bookmark) + flag(f.hyperlink, " \\h");
    }
    std::string operator()(const field::NoteRef& f) const {
        return "NOTEREF " + argument_text(f.bookmark) + flag(f.formatted, " \\f") +
               flag(f.hyperlink, " \\h");
    }
    // The format switch is written even when none was read. With no format, a reset of 5 and
    // hidden set, the identifier is followed by "\* ARABIC \r 5 \h".
    std::string operator()(const field::Seq& f) const {
        std::string text = "SEQ " + argument_text(f.identifier) + " \\* ";
        text += seq_format_word(f.format);
        text += flag(f.current, " \\c");
        if (f.reset) text += " \\r " + std::to_string(*f.reset);
        if (f.headingReset) text += " \\s " + std::to_string(*f.headingReset);
        return text + flag(f.hidden, " \\h");
    }
    std::string operator()(const field::StyleRef& f) const {
        return "STYLEREF " + quoted(f.style) + flag(f.last, " \\l") + flag(f.number, " \\n");
    }
    template <class Plain>
    std::string operator()(const Plain&) const {
        for (const auto& [keyword, kind] : plain_kinds)
            if (std::holds_alternative<Plain>(kind)) return std::string(keyword);
        return {};
    }

    static std::string dated(std::string_view keyword, const std::optional<std::string>& format) {
        std::string text(keyword);
        if (format) text += " \\@ " + quoted(*format);
        return text;
    }
};

} // namespace

std::optional<FieldKind> parse_field_instruction(std::string_view instruction) {
    const std::string_view text = trim_white_space(instruction);
    if (text.empty()) return std::nullopt;
    std::size_t length = 0;
    const std::size_t split = find_white_space(text, 0, length);
    std::string keyword(text.substr(0, split));
    // Only ASCII letters are raised, so the result does not depend on a locale.
    for (char& c : keyword)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    const std::string_view tail = text.substr(split + length);

    for (const auto& [word, kind] : plain_kinds)
        if (keyword == word) return kind;
    if (keyword == "DATE") return field::Date{date_picture(tail)};
    if (keyword == "TIME") return field::Time{date_picture(tail)};
    if (keyword == "SAVEDATE") return field::SaveDate{date_picture(tail)};

    const bool takes_argument = keyword == "DOCPROPERTY" || keyword == "REF" ||
                                keyword == "PAGEREF" || keyword == "NOTEREF" ||
                                keyword == "STYLEREF" || keyword == "SEQ";
    if (!takes_argument) return std::nullopt;
    std::optional<Argument> argument = first_argument(tail);
    if (!argument) return std::nullopt;
    // The remainder views the instruction and not the value, so it stays valid after the value is
    // moved out.
    const std::string_view rest = argument->remainder;
    std::string target = std::move(argument->value);
    if (keyword == "DOCPROPERTY") return field::DocProperty{std::move(target)};
    // The values fill the members by position, so the order h, n, r, w, p has to follow the
    // declaration of field::Ref.
    if (keyword == "REF")
        return field::Ref{std::move(target),     has_switch(rest, 'h'), has_switch(rest, 'n'),
                          has_switch(rest, 'r'), has_switch(rest, 'w'), has_switch(rest, 'p')};
    if (keyword == "PAGEREF") return field::PageRef{std::move(target), has_switch(rest, 'h')};
    if (keyword == "NOTEREF")
        return field::NoteRef{std::move(target), has_switch(rest, 'h'), has_switch(rest, 'f')};
    if (keyword == "STYLEREF")
        return field::StyleRef{std::move(target), has_switch(rest, 'l'), has_switch(rest, 'n')};
    // Only SEQ is left at this point. "SEQ Figure \* ROMAN \r 5" gives upperRoman and a reset of
    // 5. A value that is missing or does not fit its type leaves the member unset, as "\s 300"
    // does with its one-byte level.
    field::Seq seq;
    seq.identifier = std::move(target);
    seq.format = seq_format(switch_argument(rest, '*'));
    seq.reset = unsigned_value<std::uint32_t>(switch_argument(rest, 'r'));
    seq.current = has_switch(rest, 'c');
    seq.hidden = has_switch(rest, 'h');
    seq.headingReset = unsigned_value<std::uint8_t>(switch_argument(rest, 's'));
    return seq;
}

std::optional<std::string> dropped_format_switch(std::string_view instruction,
                                                 const FieldKind& kind) {
    for (std::size_t at = instruction.find('\\'); at != std::string_view::npos;
         at = instruction.find('\\', at + 1)) {
        if (at + 1 == instruction.size()) break;
        const char letter = instruction[at + 1];
        if (letter != '*' && letter != '#') continue;
        const std::string value = switch_value(instruction.substr(at));
        // Formatting an update applies, and the number form a result has
        // anyway, change nothing of what a save writes.
        constexpr std::string_view unchanged[] = {"MERGEFORMAT", "CHARFORMAT", "ARABIC"};
        // A \# switch is never kept. The words of seq_formats count only for a field::Seq, the
        // kind that stores them: "PAGE \* roman" yields "\* roman", while "SEQ Figure \* roman"
        // yields nothing.
        const bool kept =
            letter == '*' &&
            (std::ranges::any_of(unchanged,
                                 [&](std::string_view word) {
                                     return fennory::text::equals_ignoring_ascii_case(value, word);
                                 }) ||
             (std::holds_alternative<field::Seq>(kind) && seq_format(value)));
        if (!kept) return std::string(instruction.substr(at, 2)) + " " + value;
    }
    return std::nullopt;
}

std::string compose_field_instruction(const FieldKind& kind) {
    return std::visit(Composer{}, kind);
}

} // namespace fennory::model
