/*
 * Reads the switches of a table-of-contents instruction into settings, and writes the style list
 * back as switch text. Parsing splits the instruction into switch and value tokens, pairs a switch
 * with the value right after it, and then derives the settings, several of which record that a
 * switch is absent. The remaining functions answer questions about those settings or collect a
 * paragraph's text. Levels read from or written to instruction text are held within 1 to 9.
 */
#include "fennory/model/fields/toc_switches.hpp"

#include "fennory/text.hpp"
#include "fields/instruction_text.hpp"
#include "unicode_case.hpp"

#include <algorithm>
#include <optional>

namespace fennory::model {

using fennory::text::trim_white_space;
namespace {

struct Token {
    std::string text;
    bool is_switch = false;
};

// The text \o "1-3"\h gives switch "o", value "1-3" and switch "h"; no white space is needed
// between them.
std::vector<Token> toc_tokens(std::string_view text) {
    std::vector<Token> tokens;
    std::size_t i = 0;
    while (i < text.size()) {
        if (const std::size_t space = white_space_length(text, i); space > 0) {
            i += space;
        } else if (text[i] == '\\') {
            // The switch letter is one character, not one byte.
            std::size_t end = std::min(i + 2, text.size());
            // Bytes of the form 10xxxxxx continue a UTF-8 character, so they are kept with its
            // first byte.
            while (end < text.size() && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
                ++end;
            // A backslash at the very end gives a switch with empty text, which the parser later
            // skips.
            tokens.push_back({std::string(text.substr(i + 1, end - i - 1)), true});
            i = end;
        } else if (text[i] == '"') {
            QuotedValue value = read_quoted(text.substr(i + 1));
            tokens.push_back({std::move(value.value), false});
            // rest is the tail of text, so its size gives the place after the closing mark, or the
            // end of the text when the quotation is not closed.
            i = text.size() - value.rest.size();
        } else {
            const std::size_t start = i;
            while (i < text.size() && text[i] != '"' && white_space_length(text, i) == 0)
                ++i;
            tokens.push_back({std::string(text.substr(start, i - start)), false});
        }
    }
    return tokens;
}

std::uint8_t held_level(std::uint8_t level) {
    return std::clamp<std::uint8_t>(level, 1, 9);
}

// "2-4" gives {2, 4} and "3" gives {3, 3}. A missing or unreadable argument means all levels, {1,
// 9}. In "5-2" the end is raised to the start, giving {5, 5}, which also keeps the clamp's bounds
// in order.
std::pair<std::uint8_t, std::uint8_t> omitted_levels(const std::optional<std::string>& argument) {
    if (!argument) return {1, 9};
    const std::string_view text = *argument;
    const std::size_t hyphen = text.find('-');
    const auto first = read_decimal_integer<std::uint8_t>(trim_white_space(text.substr(0, hyphen)));
    const auto last = read_decimal_integer<std::uint8_t>(
        trim_white_space(hyphen == std::string_view::npos ? text : text.substr(hyphen + 1)));
    if (!first || !last) return {1, 9};
    const std::uint8_t from = held_level(*first);
    return {from, std::clamp<std::uint8_t>(*last, from, 9)};
}

std::vector<TocStyleLevel> style_levels(const std::optional<std::string>& argument) {
    std::vector<TocStyleLevel> styles;
    if (!argument) return styles;
    // Commas and semicolons separate alike, and the pieces are taken in pairs of name and level.
    // Empty pieces are kept so that the pairs stay aligned: "A,,B,2" gives A at level 1, the
    // fallback, and B at level 2.
    std::vector<std::string_view> pieces;
    std::string_view text = *argument;
    for (;;) {
        const std::size_t cut = text.find_first_of(",;");
        pieces.push_back(trim_white_space(text.substr(0, cut)));
        if (cut == std::string_view::npos) break;
        text.remove_prefix(cut + 1);
    }
    for (std::size_t i = 0; i < pieces.size(); i += 2) {
        if (pieces[i].empty()) continue;
        TocStyleLevel entry;
        entry.style = std::string(pieces[i]);
        const auto level = i + 1 < pieces.size() ? read_decimal_integer<std::uint8_t>(pieces[i + 1])
                                                 : std::nullopt;
        entry.level = level ? held_level(*level) : 1;
        styles.push_back(std::move(entry));
    }
    return styles;
}

} // namespace

TocSwitches parse_toc_switches(std::string_view instruction) {
    struct Seen {
        bool present = false;
        std::optional<std::string> argument;
    };
    Seen n, t, o, h, z, u;
    const std::vector<Token> tokens = toc_tokens(instruction);
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        if (!tokens[i].is_switch) continue;
        const std::string& letter = tokens[i].text;
        std::optional<std::string> argument;
        // The value is consumed before the letter is checked, so an unknown switch takes its value
        // with it.
        if (i + 1 < tokens.size() && !tokens[i + 1].is_switch) argument = tokens[++i].text;
        if (letter.size() != 1) continue;
        Seen* seen = nullptr;
        // Setting bit 0x20 turns an ASCII capital into its small letter, so \N and \n are the same
        // switch.
        switch (letter[0] | 0x20) {
        case 'n':
            seen = &n;
            break;
        case 't':
            seen = &t;
            break;
        case 'o':
            seen = &o;
            break;
        case 'h':
            seen = &h;
            break;
        case 'z':
            seen = &z;
            break;
        case 'u':
            seen = &u;
            break;
        default:
            break;
        }
        // The first occurrence of a switch wins; repeats are ignored along with their values.
        if (seen == nullptr || seen->present) continue;
        seen->present = true;
        seen->argument = std::move(argument);
    }
    TocSwitches switches;
    if (n.present) switches.omitPages = omitted_levels(n.argument);
    if (t.present) switches.styles = style_levels(t.argument);
    // Headings are left out when \o is absent and another source is given. A \t that yields no
    // styles does not count as one.
    switches.noHeadings = !o.present && (!switches.styles.empty() || u.present);
    switches.noLinks = !h.present;
    switches.noHideWeb = !z.present;
    switches.noOutlineLevels = !u.present;
    return switches;
}

std::vector<std::string> toc_style_level_texts(const std::vector<TocStyleLevel>& styles) {
    std::vector<std::string> texts;
    for (const TocStyleLevel& entry : styles)
        texts.push_back(entry.style + "," + std::to_string(held_level(entry.level)));
    return texts;
}

// Starts with a space so it can be appended to an instruction; two styles give \t
// "Title,1,Quote,2", and an empty list gives empty text.
std::string toc_styles_switch(const std::vector<TocStyleLevel>& styles) {
    if (styles.empty()) return {};
    std::string argument;
    for (const std::string& text : toc_style_level_texts(styles)) {
        if (!argument.empty()) argument += ',';
        argument += text;
    }
    return " \\t " + quoted(argument);
}

bool toc_switches_is_default(const TocSwitches& switches) {
    return !switches.noHeadings && !switches.noLinks && !switches.noHideWeb &&
           !switches.noOutlineLevels && !switches.omitPages && switches.styles.empty();
}

// Both ends of the omitted range are included: with {2, 3}, levels 1 and 4 show a number.
bool toc_shows_page_number(const TocSwitches& switches, std::uint8_t level) {
    return !switches.omitPages || level < switches.omitPages->first ||
           level > switches.omitPages->second;
}

// A break becomes a space so the words around it stay apart, and a field adds its cached text;
// other inlines add nothing.
std::string paragraph_entry_text(const Paragraph& paragraph) {
    std::string text;
    for (const Inline& item : paragraph.inlines) {
        if (const auto* run = std::get_if<Run>(&item))
            text += run->text;
        else if (std::holds_alternative<BreakKind>(item))
            text += ' ';
        else if (const auto* field = std::get_if<Field>(&item))
            text += field->cached;
    }
    return text;
}

} // namespace fennory::model
