/*
 * Builds the style sheet a document starts with: the document defaults and the built-in paragraph,
 * character, table and numbering styles. Small builders share the common settings, and one
 * function per style adds what is its own. Styles that need a character partner pass through
 * add_linked, which derives the partner from the finished paragraph style; the partners are
 * collected apart and appended after the main styles. The styles are pushed without the checks
 * that add_style makes, so ids, names and references must agree by hand.
 */
#include "fennory/model/styles/style_catalogue.hpp"

#include "styles/style_names.hpp"
#include "styles/style_values.hpp"

#include <string>
#include <utility>

namespace fennory::model {
namespace {

using detail::spacing;
using detail::theme_color;
using Slot = ThemeColorSlot;

// Refers to the id given in normal(). A style that should not return to Normal for the next
// paragraph resets next afterwards.
Style normal_based_style(std::string id, std::string name) {
    Style style = new_style(std::move(id), std::move(name), StyleKind::paragraph);
    style.basedOn = "Normal";
    style.next = "Normal";
    return style;
}

// The priority is optional because a character partner takes over whatever its paragraph style
// has, set or not.
Style default_font_based_style(std::string id, std::string name,
                               std::optional<std::uint32_t> priority) {
    Style style = new_style(std::move(id), std::move(name), StyleKind::character);
    style.basedOn = "DefaultParagraphFont";
    style.priority = priority;
    return style;
}

// An empty points leaves the run size unset, so the heading inherits it; levels 4 to 7 do this.
struct HeadingRow {
    std::int32_t space_before;
    std::optional<double> points;
    Slot slot;
    double tint;
    bool italic;
};

// Levels 1 to 9, in order.
// clang-format off
constexpr HeadingRow heading_rows[] = {
    {240, 16.0,         Slot::accent1, -0.25, false},
    {40,  13.0,         Slot::accent1, -0.25, false},
    {40,  12.0,         Slot::accent1, -0.5,  false},
    {40,  std::nullopt, Slot::accent1, -0.25, true},
    {40,  std::nullopt, Slot::accent1, -0.25, false},
    {40,  std::nullopt, Slot::accent1, -0.5,  false},
    {40,  std::nullopt, Slot::accent1, -0.5,  true},
    {40,  10.5,         Slot::dark1,   0.15,  false},
    {40,  10.5,         Slot::dark1,   0.15,  true},
};
// clang-format on

Style heading_style(const FontFace& font, int level, std::int32_t space_before,
                    std::optional<double> points, const Color& color) {
    const std::string number = std::to_string(level);
    // The id has no space and a capital, the name a space and small letters: "Heading3" and
    // "heading 3". paragraph_heading_level recognises both forms.
    Style style = normal_based_style("Heading" + number, "heading " + number);
    style.priority = 9;
    style.quickFormat = true;
    // Level 1 alone does not carry the flag.
    style.unhideWhenUsed = level > 1;
    style.paragraph.keepNext = true;
    style.paragraph.spacing = spacing(space_before, 0);
    // Outline levels count from 0, so heading 1 stores 0; heading_from_outline adds the 1 back.
    style.paragraph.outlineLevel = static_cast<std::uint8_t>(level - 1);
    style.run.font = font;
    if (points) style.run.size = detail::size_from_points(*points);
    style.run.color = color;
    return style;
}

Style toc_style(int level) {
    const std::string number = std::to_string(level);
    Style style = normal_based_style("TOC" + number, "toc " + number);
    style.paragraph.spacing = spacing(std::nullopt, 100);
    if (level >= 2) {
        Indent indent;
        // Each level below the first moves in by 220: level 2 gets 220 and level 3 gets 440, while
        // level 1 has no indent of its own.
        indent.left = (level - 1) * 220;
        style.paragraph.indent = indent;
    }
    style.priority = 39;
    style.unhideWhenUsed = true;
    style.autoRedefine = true;
    return style;
}

TabStop tab_stop(std::int32_t pos, TabKind kind) {
    TabStop stop;
    stop.pos = pos;
    stop.kind = kind;
    return stop;
}

Style header_footer_style(std::string id, std::string name) {
    Style style = normal_based_style(std::move(id), std::move(name));
    // Drops the "Normal" set by the shared builder, leaving next unset.
    style.next.reset();
    style.priority = 99;
    style.unhideWhenUsed = true;
    style.paragraph.spacing = spacing(std::nullopt, 0, 1.0);
    // The centre stop lies at half the position of the right one, so text can stand at the left,
    // middle and right of one line.
    style.paragraph.tabs = {tab_stop(4680, TabKind::center), tab_stop(9360, TabKind::right)};
    return style;
}

// Turns a paragraph style into a linked pair and hands the character half to the list. The run
// formatting is copied here, so it must be complete before the call; later changes would not reach
// the partner.
void add_linked_character_style(Style& paragraph, std::vector<Style>& linked) {
    // For "Heading1" named "heading 1" this gives the id "Heading1Char" and the name "Heading 1
    // Char".
    Style character = default_font_based_style(
        paragraph.id + "Char", detail::title_cased(paragraph.name) + " Char", paragraph.priority);
    character.link = paragraph.id;
    character.semiHidden = paragraph.semiHidden;
    // Marked custom, so removable() accepts the partner whatever its name is.
    character.custom = true;
    character.run = paragraph.run;
    paragraph.kind = StyleKind::linked;
    // Both halves name each other, as linked_partner requires. The id is read before the partner
    // is moved away in the next step.
    paragraph.link = character.id;
    linked.push_back(std::move(character));
}

// Works on a by-value copy, so a builder's result can be passed in and the finished style returned
// in one expression.
Style quick_style(Style style, std::uint32_t priority) {
    style.priority = priority;
    style.quickFormat = true;
    return style;
}

Style character_style(std::string id, std::string name, std::uint32_t priority,
                      const RunProperties& run) {
    // Sets quickFormat as well; hyperlink and footnote_reference use the base builder directly and
    // so do without it.
    Style style = default_font_based_style(std::move(id), std::move(name), priority);
    style.quickFormat = true;
    style.run = run;
    return style;
}

// Run formatting built member by member.
struct RunLook {
    // Setters return a reference to the same object, so calls chain on a temporary:
    // RunLook{}.bold().italic().run. The run must be copied out or used before that full
    // expression ends.
    RunProperties run;

    RunLook& italic() {
        run.italic = true;
        return *this;
    }
    RunLook& bold() {
        run.bold = true;
        return *this;
    }
    RunLook& small_caps() {
        run.smallCaps = true;
        return *this;
    }
    RunLook& color(Slot slot, double tint) {
        run.color = theme_color(slot, tint);
        return *this;
    }
    RunLook& char_spacing(std::int32_t twips) {
        run.charSpacing = twips;
        return *this;
    }
    // Hundredths of a point: 900 is 9 points.
    RunLook& size(std::uint32_t hundredths) {
        run.size = hundredths;
        return *this;
    }
};

Style normal() {
    Style style = new_style("Normal", "Normal", StyleKind::paragraph);
    // This makes it the fallback for paragraphs that name no style or a missing one.
    style.isDefault = true;
    style.quickFormat = true;
    return style;
}

// The default style of a kind that the user interface keeps out of sight.
Style hidden_default_style(std::string id, std::string name, StyleKind kind,
                           std::uint32_t priority) {
    Style style = new_style(std::move(id), std::move(name), kind);
    style.priority = priority;
    style.isDefault = true;
    style.semiHidden = true;
    style.unhideWhenUsed = true;
    return style;
}

Style no_spacing() {
    // Built without a parent: it has neither basedOn nor next, unlike the styles derived from
    // Normal, and so sets its own spacing.
    Style style = quick_style(new_style("NoSpacing", "No Spacing", StyleKind::paragraph), 1);
    style.paragraph.spacing = spacing(std::nullopt, 0, 1.0);
    return style;
}

Style title() {
    Style style = quick_style(normal_based_style("Title", "Title"), 10);
    style.paragraph.spacing = spacing(std::nullopt, 0, 1.0);
    // Uses the same theme font slot as the headings, so a change of theme font moves both
    // together.
    style.run.font = detail::theme_font(ThemeFontSlot::majorLatin);
    style.run.size = 2800;
    return style;
}

Style subtitle() {
    Style style = quick_style(normal_based_style("Subtitle", "Subtitle"), 11);
    // Replaces the whole run, which is still empty at this point.
    style.run = RunLook{}.color(Slot::dark1, 0.35).run;
    return style;
}

Indent side_indent(std::int32_t left, std::int32_t right) {
    Indent indent;
    indent.left = left;
    indent.right = right;
    return indent;
}

Style quote() {
    Style style = quick_style(normal_based_style("Quote", "Quote"), 29);
    style.paragraph.alignment = ParagraphAlignment::center;
    // The same indent on both sides keeps the centred text in the middle of the column.
    style.paragraph.indent = side_indent(864, 864);
    style.paragraph.spacing = spacing(200, 160);
    style.run = RunLook{}.italic().color(Slot::dark1, 0.25).run;
    return style;
}

Style intense_quote() {
    Style style = quick_style(normal_based_style("IntenseQuote", "Intense Quote"), 30);
    style.paragraph.alignment = ParagraphAlignment::center;
    style.paragraph.indent = side_indent(864, 864);
    style.paragraph.spacing = spacing(360, 360);
    BorderSide rule;
    rule.style = BorderStyle::single;
    rule.width = 10;
    rule.color = theme_color(Slot::accent1, 0.0);
    rule.space = 10;
    ParagraphBorders borders;
    // One rule serves top and bottom; the left and right sides stay unset.
    borders.top = rule;
    borders.bottom = rule;
    style.paragraph.borders = borders;
    style.run = RunLook{}.italic().color(Slot::accent1, 0.0).run;
    return style;
}

Style list_paragraph() {
    Style style = quick_style(normal_based_style("ListParagraph", "List Paragraph"), 34);
    // Leaves next unset instead of the "Normal" from the shared builder.
    style.next.reset();
    Indent indent;
    indent.left = 720;
    style.paragraph.indent = indent;
    style.paragraph.contextualSpacing = true;
    return style;
}

Style caption() {
    Style style = quick_style(normal_based_style("Caption", "caption"), 35);
    style.unhideWhenUsed = true;
    style.paragraph.spacing = spacing(std::nullopt, 200, 1.0);
    // The setters touch separate members, so their order does not matter.
    style.run = RunLook{}.size(900).italic().color(Slot::dark2, 0.0).run;
    return style;
}

Style hyperlink() {
    Style style = default_font_based_style("Hyperlink", "Hyperlink", 99);
    style.unhideWhenUsed = true;
    style.run.underline = UnderlineStyle::single;
    style.run.color = theme_color(Slot::hyperlink, 0.0);
    return style;
}

Style footnote_text() {
    Style style = normal_based_style("FootnoteText", "footnote text");
    style.next.reset();
    style.priority = 99;
    // The character partner copies this flag, so both halves of the pair are hidden alike.
    style.semiHidden = true;
    style.unhideWhenUsed = true;
    style.paragraph.spacing = spacing(std::nullopt, 0, 1.0);
    style.run.size = 1000;
    return style;
}

Style footnote_reference() {
    Style style = default_font_based_style("FootnoteReference", "footnote reference", 99);
    style.semiHidden = true;
    style.unhideWhenUsed = true;
    // Raises the mark through vertical alignment and leaves the font size to be inherited.
    style.run.verticalAlign = RunVerticalAlign::superscript;
    return style;
}

} // namespace

namespace detail {

std::string title_cased(std::string_view name) {
    std::string result;
    result.reserve(name.size());
    bool piece_start = true;
    for (const char c : name) {
        if (c == ' ') {
            result += c;
            piece_start = true;
            continue;
        }
        // Works on ASCII letters: digits, capitals and bytes of other characters pass unchanged
        // but still end the start of a piece, so "1st" stays "1st".
        result += piece_start && c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
        piece_start = false;
    }
    return result;
}

} // namespace detail

// The order of the pushes is the order in the sheet. References go by id, so a style may come
// before its parent, as the character styles' parent shows.
StyleSheet builtin_style_sheet() {
    StyleSheet sheet;
    // These defaults lie beneath all the styles; Normal sets no font, size or spacing of its own
    // and passes them on.
    sheet.defaults.run.font = detail::theme_font(ThemeFontSlot::minorLatin);
    sheet.defaults.run.size = 1100;
    sheet.defaults.paragraph.spacing = spacing(std::nullopt, 160, 259.0 / 240.0);

    std::vector<Style>& styles = sheet.styles;
    std::vector<Style> linked;
    styles.reserve(57);
    // Nine headings, title, subtitle, two quotes, header, footer and footnote text make 16
    // partners. Both reserves merely save reallocation; the vectors can grow past them.
    linked.reserve(16);
    // Each linked paragraph style hands its character partner to `linked`.
    const auto add_linked = [&](Style style) {
        // Has to run before the push: it also changes the paragraph style's kind and link, and the
        // style is moved away afterwards.
        add_linked_character_style(style, linked);
        styles.push_back(std::move(style));
    };

    styles.push_back(normal());
    const FontFace heading_font = detail::theme_font(ThemeFontSlot::majorLatin);
    int level = 1;
    // The row's position gives the level, so inserting or moving a row renumbers the headings
    // after it.
    for (const HeadingRow& row : heading_rows) {
        Style heading = heading_style(heading_font, level++, row.space_before, row.points,
                                      theme_color(row.slot, row.tint));
        // Set before add_linked, so that the character partner is italic too.
        if (row.italic) heading.run.italic = true;
        add_linked(std::move(heading));
    }
    styles.push_back(hidden_default_style("DefaultParagraphFont", "Default Paragraph Font",
                                          StyleKind::character, 1));
    styles.push_back(no_spacing());
    add_linked(title());
    add_linked(subtitle());
    styles.push_back(character_style("SubtleEmphasis", "Subtle Emphasis", 19,
                                     RunLook{}.italic().color(Slot::dark1, 0.25).run));
    styles.push_back(character_style("Emphasis", "Emphasis", 20, RunLook{}.italic().run));
    styles.push_back(character_style("IntenseEmphasis", "Intense Emphasis", 21,
                                     RunLook{}.italic().color(Slot::accent1, 0.0).run));
    styles.push_back(character_style("Strong", "Strong", 22, RunLook{}.bold().run));
    add_linked(quote());
    add_linked(intense_quote());
    styles.push_back(character_style("SubtleReference", "Subtle Reference", 31,
                                     RunLook{}.color(Slot::dark1, 0.35).small_caps().run));
    styles.push_back(character_style(
        "IntenseReference", "Intense Reference", 32,
        RunLook{}.bold().color(Slot::accent1, 0.0).small_caps().char_spacing(5).run));
    styles.push_back(character_style("BookTitle", "Book Title", 33,
                                     RunLook{}.bold().italic().char_spacing(5).run));
    styles.push_back(list_paragraph());
    styles.push_back(caption());
    styles.push_back(hyperlink());
    add_linked(header_footer_style("Header", "header"));
    add_linked(header_footer_style("Footer", "footer"));
    add_linked(footnote_text());
    styles.push_back(footnote_reference());
    // Three levels are created here, although is_builtin_style_name reserves "toc 1" to "toc 9".
    for (int toc_level = 1; toc_level <= 3; ++toc_level)
        styles.push_back(toc_style(toc_level));

    // Follows the last add_linked call; a pair added after this loop would lose its character
    // half.
    for (Style& character : linked)
        styles.push_back(std::move(character));
    for (Style& table : builtin_table_styles())
        styles.push_back(std::move(table));
    // Completes the set of hidden defaults with the one for numbering.
    styles.push_back(hidden_default_style("NoList", "No List", StyleKind::numbering, 99));
    return sheet;
}

} // namespace fennory::model
