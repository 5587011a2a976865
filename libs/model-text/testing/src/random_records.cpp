/*
 * Generates random model records field by field from one 64-bit state. Every draw goes through
 * next: chance and below narrow it, text, finite_double, id and integer shape it into values,
 * maybe and any_enum turn it into optional fields and enumerators, and the record methods combine
 * these and one another. Fields are drawn independently: references name nothing in particular and
 * related values need not agree, so a caller that wants a consistent document must correct them.
 * Draws within a braced initializer run from left to right, so the order of fields is part of what
 * a seed gives.
 */
#include "fennory/model/testing/random_records.hpp"

#include <array>
#include <bit>
#include <cmath>
#include <optional>

namespace fennory::model::fixtures {
namespace {

// Takes the number of enumerators from the list of their JSON names and casts a number below it.
// This needs enumerators that run from 0 without gaps: with five names the results are 0 to 4. One
// added at the end together with its name is picked up without a change here.
template <class Enum, std::size_t N = json::names_of<Enum>.size()>
Enum any_enum(RandomRecords& random) {
    return static_cast<Enum>(random.below(N));
}

// Present with a chance of one in two.
template <class Make>
auto maybe(RandomRecords& random, Make make) -> std::optional<decltype(make())> {
    // An absent value costs one draw, a present one costs that and whatever make uses, so the
    // outcome of one field shifts the draws of all that follow.
    if (random.chance(50)) return make();
    return std::nullopt;
}

} // namespace

// The seed is the whole state, so a copy of the object repeats the sequence from the point of
// copying. Any seed works, 0 included.
RandomRecords::RandomRecords(std::uint64_t seed) : state_(seed) {}

// splitmix64: small, fast and the same everywhere.
std::uint64_t RandomRecords::next() {
    // Relies on unsigned arithmetic wrapping at 2^64. The added constant is odd, so the state
    // passes through all 2^64 values before one returns. The steps after it only scramble the
    // result and leave state_ alone.
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
}

// below(100) gives 0 to 99, so 10 is true for 0 to 9, 0 is never true and 100 always is. A draw is
// used up even at 0 and 100.
bool RandomRecords::chance(unsigned percent) {
    return below(100) < percent;
}

// A bound of 0 uses no draw and avoids a division by zero. A caller that indexes with the result
// must rule out an empty list itself.
std::uint64_t RandomRecords::below(std::uint64_t bound) {
    return bound == 0 ? 0 : next() % bound;
}

double RandomRecords::finite_double() {
    switch (below(4)) {
    case 0:
        // Hundredths from -10 to 10: a draw of 1250 becomes 250 and then 2.5. The cast to a signed
        // type comes before the subtraction, since 0 - 1000 would wrap in unsigned arithmetic.
        return static_cast<double>(static_cast<std::int64_t>(below(2001)) - 1000) / 100.0;
    case 1:
        // The two zeros compare equal and differ only in their sign bit, so a lost sign shows in a
        // comparison of bits or of text, not with ==.
        return chance(50) ? 0.0 : -0.0;
    default:
        for (;;) {
            // Any bit pattern, which gives huge, tiny and subnormal values alike. Only infinities
            // and NaNs are refused; they take 1 pattern in 2048, so the loop seldom runs twice.
            const double value = std::bit_cast<double>(next());
            if (std::isfinite(value)) return value;
        }
    }
}

std::string RandomRecords::text(std::size_t max_length) {
    // Each piece is one whole scalar value, the last two being sequences of two and four bytes.
    // Appending pieces whole is what keeps the text valid UTF-8.
    static constexpr std::array<std::string_view, 12> pieces = {
        "a", "Z", " ", "\"", "\\", "/", "\n", "\t", "\x01", "\x7f", "\xc3\xa9", "\xf0\x9f\x98\x80"};
    std::string out;
    // Counts scalars, not bytes: at the default of 12 the text has 0 to 12 of them and at most 48
    // bytes. An empty text then comes up 1 time in 13.
    const std::size_t length = below(max_length + 1);
    for (std::size_t i = 0; i < length; ++i) {
        if (chance(60))
            out.push_back(static_cast<char>('a' + below(26)));
        else
            out.append(pieces[below(pieces.size())]);
    }
    return out;
}

std::uint64_t RandomRecords::id() {
    // Both branches stay below 2^53; the first gives the upper end, which the second would hardly
    // ever reach. Zero can come up, and nothing keeps two ids apart.
    return chance(10) ? (std::uint64_t{1} << 53) - 1 : below(std::uint64_t{1} << 53);
}

Color RandomRecords::color() {
    switch (below(3)) {
    case 0:
        return AutoColor{};
    case 1:
        return Rgb{static_cast<std::uint8_t>(next()), static_cast<std::uint8_t>(next()),
                   static_cast<std::uint8_t>(next())};
    default:
        // The tint is any finite double, not just a fraction, so code that reads it cannot count
        // on a range.
        return ThemeColor{.slot = any_enum<ThemeColorSlot>(*this), .tint = finite_double()};
    }
}

FontFace RandomRecords::font_face() {
    if (chance(50)) return NamedFont{text()};
    return ThemeFont{any_enum<ThemeFontSlot>(*this)};
}

RunProperties RandomRecords::run_properties() {
    // Three outcomes, not two: unset half the time, and true or false a quarter each. Unset and
    // false are different values of the record, so a round trip has to keep them apart.
    const auto flag = [&] { return maybe(*this, [&] { return chance(50); }); };
    // Each of the 22 fields is present or absent by itself, so an entirely empty record comes up
    // only once in 2^22. Callers that want an empty one use RunProperties{} directly.
    return RunProperties{
        .font = maybe(*this, [&] { return font_face(); }),
        .size = maybe(*this, [&] { return integer<std::uint32_t>(); }),
        .bold = flag(),
        .italic = flag(),
        .underline = maybe(*this, [&] { return any_enum<UnderlineStyle>(*this); }),
        .strike = flag(),
        .color = maybe(*this, [&] { return color(); }),
        .highlight = maybe(*this, [&] { return color(); }),
        .verticalAlign = maybe(*this, [&] { return any_enum<RunVerticalAlign>(*this); }),
        .smallCaps = flag(),
        .allCaps = flag(),
        .doubleStrike = flag(),
        .charSpacing = maybe(*this, [&] { return integer<std::int32_t>(); }),
        .scale = maybe(*this, [&] { return integer<std::uint16_t>(); }),
        .kerning = maybe(*this, [&] { return integer<std::uint32_t>(); }),
        .position = maybe(*this, [&] { return integer<std::int32_t>(); }),
        .outline = flag(),
        .shadow = flag(),
        .emboss = flag(),
        .imprint = flag(),
        .hidden = flag(),
        .rtl = flag(),
    };
}

Indent RandomRecords::indent() {
    // Spans the whole signed 32-bit range, so indents can be negative, and a first-line and a
    // hanging indent can both be set.
    const auto length = [&] { return maybe(*this, [&] { return integer<std::int32_t>(); }); };
    return Indent{.left = length(), .right = length(), .firstLine = length(), .hanging = length()};
}

Spacing RandomRecords::spacing() {
    const auto length = [&] { return maybe(*this, [&] { return integer<std::int32_t>(); }); };
    return Spacing{
        .before = length(), .after = length(), .line = maybe(*this, [&]() -> LineSpacing {
                                                   // The lambda spells out its return type because the
                                                   // three cases return different types; maybe then
                                                   // takes LineSpacing from it.
                                                   switch (below(3)) {
                                                   case 0:
                                                       return LineMultiple{finite_double()};
                                                   case 1:
                                                       return LineExact{integer<std::int32_t>()};
                                                   default:
                                                       return LineAtLeast{integer<std::int32_t>()};
                                                   }
                                               })};
}

TabStop RandomRecords::tab_stop() {
    return TabStop{.pos = integer<std::int32_t>(),
                   .kind = any_enum<TabKind>(*this),
                   .leader = any_enum<TabLeader>(*this)};
}

BorderSide RandomRecords::border_side() {
    return BorderSide{.style = any_enum<BorderStyle>(*this),
                      .width = integer<std::int32_t>(),
                      .color = color(),
                      .space = maybe(*this, [&] { return integer<std::uint8_t>(); })};
}

ParagraphBorders RandomRecords::paragraph_borders() {
    const auto side = [&] { return maybe(*this, [&] { return border_side(); }); };
    return ParagraphBorders{
        .top = side(), .bottom = side(), .left = side(), .right = side(), .between = side()};
}

ParagraphProperties RandomRecords::paragraph_properties() {
    const auto flag = [&] { return maybe(*this, [&] { return chance(50); }); };
    // The style, numbering and sectionEnd are arbitrary here and match no style sheet, list or
    // section. Inside a document they have to be cleared or replaced, as DocumentMaker does. List
    // and outline levels range over a whole byte, 0 to 255, so code that indexes by them must
    // check them first.
    ParagraphProperties props{
        .style = maybe(*this, [&] { return text(); }),
        .alignment = maybe(*this, [&] { return any_enum<ParagraphAlignment>(*this); }),
        .indent = maybe(*this, [&] { return indent(); }),
        .spacing = maybe(*this, [&] { return spacing(); }),
        .numbering = maybe(*this,
                           [&] {
                               return NumberingRef{.numId = integer<std::uint32_t>(),
                                                   .level = integer<std::uint8_t>()};
                           }),
        .keepNext = flag(),
        .keepLines = flag(),
        .widowControl = flag(),
        .suppressLineNumbers = flag(),
        .suppressAutoHyphens = flag(),
        .pageBreakBefore = flag(),
        .contextualSpacing = flag(),
        .outlineLevel = maybe(*this, [&] { return integer<std::uint8_t>(); }),
        .borders = maybe(*this, [&] { return paragraph_borders(); }),
        .shading = maybe(*this, [&] { return color(); }),
        .tabs = {},
        .runDefaults = maybe(*this, [&] { return run_properties(); }),
        .sectionEnd = maybe(*this, [&] { return integer<std::uint32_t>(); }),
    };
    // Zero to three stops, not sorted, and perhaps at equal or negative positions.
    for (std::size_t n = below(4); n > 0; --n)
        props.tabs.push_back(tab_stop());
    return props;
}

TableWidth RandomRecords::table_width() {
    switch (below(3)) {
    case 0:
        return AutoWidth{};
    case 1:
        return TwipsWidth{integer<std::int32_t>()};
    default:
        return PctWidth{integer<std::uint16_t>()};
    }
}

TablePosition RandomRecords::table_position() {
    // Anchors and specs may be unset while x and y always have a value, so a position can carry
    // both an offset and a spec for the same axis.
    const auto anchor = [&] { return maybe(*this, [&] { return any_enum<TableAnchor>(*this); }); };
    const auto spec = [&] { return maybe(*this, [&] { return any_enum<PositionSpec>(*this); }); };
    return TablePosition{
        .leftFromText = integer<std::int32_t>(),
        .rightFromText = integer<std::int32_t>(),
        .topFromText = integer<std::int32_t>(),
        .bottomFromText = integer<std::int32_t>(),
        .horzAnchor = anchor(),
        .vertAnchor = anchor(),
        .x = integer<std::int32_t>(),
        .xSpec = spec(),
        .y = integer<std::int32_t>(),
        .ySpec = spec(),
        .overlap = chance(50),
    };
}

TableBorders RandomRecords::table_borders() {
    const auto side = [&] { return maybe(*this, [&] { return border_side(); }); };
    return TableBorders{.top = side(),
                        .left = side(),
                        .bottom = side(),
                        .right = side(),
                        .insideH = side(),
                        .insideV = side()};
}

CellMargins RandomRecords::cell_margins() {
    const auto length = [&] { return maybe(*this, [&] { return integer<std::int32_t>(); }); };
    return CellMargins{.top = length(), .left = length(), .bottom = length(), .right = length()};
}

TableProperties RandomRecords::table_properties() {
    // The style is a random text, and the zero to four widths added below are not tied to the
    // columns of any table. A caller that builds a table has to clear or replace both.
    TableProperties props{
        .width = maybe(*this, [&] { return table_width(); }),
        .colWidths = {},
        .borders = maybe(*this, [&] { return table_borders(); }),
        .cellMargins = maybe(*this, [&] { return cell_margins(); }),
        .style = maybe(*this, [&] { return text(); }),
        .look = maybe(*this,
                      [&] {
                          return TableLook{.firstRow = chance(50),
                                           .lastRow = chance(50),
                                           .firstCol = chance(50),
                                           .lastCol = chance(50),
                                           .bandedRows = chance(50),
                                           .bandedCols = chance(50)};
                      }),
        .alignment = maybe(*this, [&] { return any_enum<TableAlignment>(*this); }),
        .indent = maybe(*this, [&] { return integer<std::int32_t>(); }),
        .layout = maybe(*this, [&] { return any_enum<TableLayout>(*this); }),
        .floating = maybe(*this, [&] { return table_position(); }),
    };
    for (std::size_t n = below(5); n > 0; --n)
        props.colWidths.push_back(integer<std::int32_t>());
    return props;
}

RowProperties RandomRecords::row_properties() {
    return RowProperties{.height = maybe(*this,
                                         [&] {
                                             return RowHeight{.value = integer<std::int32_t>(),
                                                              .rule = any_enum<HeightRule>(*this)};
                                         }),
                         .header = chance(50),
                         .cantSplit = chance(50)};
}

CellProperties RandomRecords::cell_properties() {
    return CellProperties{
        .width = maybe(*this, [&] { return table_width(); }),
        .shading = maybe(*this, [&] { return color(); }),
        .borders = maybe(*this, [&] { return table_borders(); }),
        .verticalAlign = maybe(*this, [&] { return any_enum<CellVerticalAlign>(*this); }),
        .margins = maybe(*this, [&] { return cell_margins(); }),
    };
}

Level RandomRecords::level() {
    // The run formatting has three forms: absent half the time, present but empty 15 times in 100
    // and filled 35 times in 100. The empty form has a draw of its own because run_properties
    // practically never gives it.
    return Level{
        .kind = any_enum<NumberFormat>(*this),
        .text = text(),
        .start = integer<std::uint32_t>(),
        .indent = maybe(*this, [&] { return indent(); }),
        .font = maybe(*this, [&] { return font_face(); }),
        .run = maybe(*this, [&] { return chance(30) ? RunProperties{} : run_properties(); }),
        .restart = maybe(*this, [&] { return integer<std::uint8_t>(); }),
        .legal = chance(50),
        .suffix = any_enum<LevelSuffix>(*this),
        .alignment = any_enum<LevelAlignment>(*this),
        .style = maybe(*this, [&] { return text(); }),
    };
}

NumberingDef RandomRecords::numbering_def() {
    NumberingDef def{.id = integer<std::uint32_t>(),
                     .abstractId = maybe(*this, [&] { return integer<std::uint32_t>(); }),
                     .overrides = {},
                     .levels = {}};
    for (std::size_t n = below(3); n > 0; --n) {
        // The start and the definition are independent, so an override may have both, one or
        // neither, and two overrides can name the same level.
        def.overrides.push_back(
            LevelOverride{.level = integer<std::uint8_t>(),
                          .start = maybe(*this, [&] { return integer<std::uint32_t>(); }),
                          .definition = maybe(*this, [&] { return level(); })});
    }
    for (std::size_t n = below(4); n > 0; --n)
        def.levels.push_back(level());
    return def;
}

Numbering RandomRecords::numbering() {
    Numbering numbering;
    for (std::size_t n = below(3); n > 0; --n)
        numbering.defs.push_back(numbering_def());
    for (std::size_t n = below(3); n > 0; --n) {
        // The abstract ids are drawn apart from the abstractId of the definitions above, so the
        // two seldom match. Code that reads the result must cope with a definition whose abstract
        // numbering is absent.
        AbstractNumbering abstract{.id = integer<std::uint32_t>(), .levels = {}};
        for (std::size_t k = below(3); k > 0; --k)
            abstract.levels.push_back(level());
        numbering.abstracts.push_back(std::move(abstract));
    }
    return numbering;
}

FieldKind RandomRecords::field_kind() {
    const auto format = [&] { return maybe(*this, [&] { return text(); }); };
    // The bound is the number of kinds, with 18 falling to the default case. A further kind needs
    // a case of its own and a bound of 20; with the bound left at 19, the default would no longer
    // come up.
    switch (below(19)) {
    case 0:
        return field::Page{};
    case 1:
        return field::NumPages{};
    case 2:
        return field::Date{format()};
    case 3:
        return field::Time{format()};
    case 4:
        return field::FileName{};
    case 5:
        return field::Author{};
    case 6:
        return field::Title{};
    case 7:
        return field::Subject{};
    case 8:
        return field::Keywords{};
    case 9:
        return field::Comments{};
    case 10:
        return field::LastSavedBy{};
    case 11:
        return field::SaveDate{format()};
    case 12:
        return field::DocProperty{text()};
    case 13:
        return field::Ref{.bookmark = text(),
                          .hyperlink = chance(50),
                          .number = chance(50),
                          .relative = chance(50),
                          .full = chance(50),
                          .position = chance(50)};
    case 14:
        return field::PageRef{.bookmark = text(), .hyperlink = chance(50)};
    case 15:
        return field::NoteRef{.bookmark = text(), .hyperlink = chance(50), .formatted = chance(50)};
    case 16:
        return field::Seq{
            .identifier = text(),
            .format = maybe(*this, [&] { return any_enum<NumberFormat>(*this); }),
            .reset = maybe(*this, [&] { return integer<std::uint32_t>(); }),
            .current = chance(50),
            .hidden = chance(50),
            .headingReset = maybe(*this, [&] { return integer<std::uint8_t>(); }),
        };
    case 17:
        return field::SectionPages{};
    default:
        return field::StyleRef{.style = text(), .last = chance(50), .number = chance(50)};
    }
}

Field RandomRecords::field() {
    // The cached text is drawn without regard to the kind, so a page number field may show
    // letters. The formatting is left empty half the time.
    return Field{.kind = field_kind(),
                 .cached = text(),
                 .props = chance(50) ? RunProperties{} : run_properties(),
                 .locked = chance(50)};
}

ShapeLine RandomRecords::shape_line() {
    // Both fills are wrapped in ShapeFill so that the two sides of the conditional have one type.
    return ShapeLine{
        .fill = chance(50) ? ShapeFill{NoFill{}} : ShapeFill{SolidFill{color()}},
        .width = integer<std::int64_t>(),
        .dash = any_enum<DashStyle>(*this),
    };
}

Anchor RandomRecords::anchor() {
    // A template lambda, so that one body serves the horizontal and the vertical alignment. The
    // alignment arrives as an argument and is therefore drawn before the choice below, even when
    // an offset or a percentage takes its place.
    const auto place = [&]<class Align>(Align align) -> Placement<Align> {
        switch (below(3)) {
        case 0:
            return align;
        case 1:
            return PlacementOffset{integer<std::int64_t>()};
        default:
            return PlacementPercent{integer<std::int32_t>()};
        }
    };
    return Anchor{
        .h = HPos{.relativeTo = any_enum<HorizontalRelativeTo>(*this),
                  .place = place(any_enum<HAlign>(*this))},
        .v = VPos{.relativeTo = any_enum<VerticalRelativeTo>(*this),
                  .place = place(any_enum<VAlignPos>(*this))},
        .wrap = any_enum<TextWrap>(*this),
        .wrapSide = any_enum<WrapSide>(*this),
        .distance = Insets{.top = integer<std::int64_t>(),
                           .bottom = integer<std::int64_t>(),
                           .left = integer<std::int64_t>(),
                           .right = integer<std::int64_t>()},
        .allowOverlap = chance(50),
        .z = integer<std::uint32_t>(),
        .locked = chance(50),
        .layoutInCell = chance(50),
    };
}

Style RandomRecords::style() {
    // The id, the name and the references to other styles are separate random texts, so an id may
    // be empty and basedOn may name nothing. A walk along basedOn cannot assume that the parent
    // exists.
    Style style{
        .id = text(),
        .name = text(),
        .kind = any_enum<StyleKind>(*this),
        .basedOn = maybe(*this, [&] { return text(); }),
        .next = maybe(*this, [&] { return text(); }),
        .link = maybe(*this, [&] { return text(); }),
        .paragraph = chance(50) ? paragraph_properties() : ParagraphProperties{},
        .run = chance(50) ? run_properties() : RunProperties{},
        .isDefault = chance(50),
        .table = std::nullopt,
        .quickFormat = chance(50),
        .priority = maybe(*this, [&] { return integer<std::uint32_t>(); }),
        .hidden = chance(50),
        .semiHidden = chance(50),
        .unhideWhenUsed = chance(50),
        .custom = chance(50),
        .autoRedefine = chance(50),
    };
    // Depends on nothing drawn above: a table part can turn up in a style of any kind.
    if (chance(30)) {
        TableStyle table{.table = table_properties(),
                         .cell = cell_properties(),
                         .rowBandSize = maybe(*this, [&] { return integer<std::uint8_t>(); }),
                         .colBandSize = maybe(*this, [&] { return integer<std::uint8_t>(); }),
                         .conditional = {}};
        for (std::size_t n = below(3); n > 0; --n) {
            // Up to two regions, perhaps the same one twice, with each of the three property sets
            // left empty half the time.
            table.conditional.push_back(ConditionalFormat{
                .kind = any_enum<TableRegion>(*this),
                .paragraph = chance(50) ? paragraph_properties() : ParagraphProperties{},
                .run = chance(50) ? run_properties() : RunProperties{},
                .cell = chance(50) ? cell_properties() : CellProperties{}});
        }
        style.table = std::move(table);
    }
    return style;
}

StyleSheet RandomRecords::style_sheet() {
    const auto flag = [&] { return maybe(*this, [&] { return chance(50); }); };
    const auto number = [&] { return maybe(*this, [&] { return integer<std::uint32_t>(); }); };
    // Nothing keeps the ids of the styles distinct or limits isDefault to one of them, so a lookup
    // in such a sheet can meet duplicates, several defaults or none.
    StyleSheet sheet{.defaults =
                         Defaults{.run = run_properties(), .paragraph = paragraph_properties()},
                     .styles = {},
                     .latent = std::nullopt};
    for (std::size_t n = below(4); n > 0; --n)
        sheet.styles.push_back(style());
    // Absent half the time. When present, its defaults may still be unset and its exceptions
    // empty, so absent and present but sparse are separate cases.
    if (chance(50)) {
        LatentStyles latent{.defLockedState = flag(),
                            .defUiPriority = number(),
                            .defSemiHidden = flag(),
                            .defUnhideWhenUsed = flag(),
                            .defQFormat = flag(),
                            .count = number(),
                            .exceptions = {}};
        for (std::size_t n = below(3); n > 0; --n) {
            latent.exceptions.push_back(LatentException{.name = text(),
                                                        .locked = flag(),
                                                        .uiPriority = number(),
                                                        .semiHidden = flag(),
                                                        .unhideWhenUsed = flag(),
                                                        .qFormat = flag()});
        }
        sheet.latent = std::move(latent);
    }
    return sheet;
}

PageSetup RandomRecords::page_setup() {
    // Only the types bound these values: the sizes ignore the orientation, and margins may be
    // negative or larger than the page.
    return PageSetup{.width = integer<std::int32_t>(),
                     .height = integer<std::int32_t>(),
                     .margins = Margins{.top = integer<std::int32_t>(),
                                        .right = integer<std::int32_t>(),
                                        .bottom = integer<std::int32_t>(),
                                        .left = integer<std::int32_t>(),
                                        .header = integer<std::int32_t>(),
                                        .footer = integer<std::int32_t>()},
                     .orientation = any_enum<Orientation>(*this),
                     .headerText = maybe(*this, [&] { return text(); }),
                     .footerText = maybe(*this, [&] { return text(); })};
}

Columns RandomRecords::columns() {
    // The count spans 0 to 255 while at most two widths follow, whatever `equal` says, so a reader
    // must not index the widths by the count.
    Columns columns{.count = integer<std::uint8_t>(),
                    .spacing = maybe(*this, [&] { return integer<std::int32_t>(); }),
                    .equal = chance(50),
                    .widths = {},
                    .separator = chance(50)};
    for (std::size_t n = below(3); n > 0; --n)
        columns.widths.push_back(
            ColumnWidth{.width = integer<std::int32_t>(), .space = integer<std::int32_t>()});
    return columns;
}

NoteNumbering RandomRecords::note_numbering() {
    return NoteNumbering{.format = maybe(*this, [&] { return any_enum<NumberFormat>(*this); }),
                         .start = maybe(*this, [&] { return integer<std::uint32_t>(); }),
                         .restart = any_enum<NoteRestart>(*this)};
}

Hyperlink RandomRecords::hyperlink() {
    // Later draws override earlier ones: an email target has 20 in 100, a bookmark 30 percent of
    // the remaining 80, thus 24, and a URL the other 56. A replaced target has still used its
    // draws.
    LinkTarget target = UrlTarget{text()};
    if (chance(30)) target = BookmarkTarget{text()};
    if (chance(20)) target = EmailTarget{text(), maybe(*this, [&] { return text(); })};
    return Hyperlink{.target = std::move(target),
                     .tooltip = maybe(*this, [&] { return text(); }),
                     .field = chance(50)};
}

PictureFormat RandomRecords::picture_format() {
    if (chance(40)) return PictureFormat{};
    // Crop, brightness and contrast take their neutral values half the time, because integers over
    // the full range would almost never be 0.
    return PictureFormat{
        .crop = chance(50) ? Crop{}
                           : Crop{.left = integer<std::int32_t>(),
                                  .top = integer<std::int32_t>(),
                                  .right = integer<std::int32_t>(),
                                  .bottom = integer<std::int32_t>()},
        .border = maybe(*this, [&] { return shape_line(); }),
        .geometry = maybe(*this, [&] { return text(); }),
        .shadow = chance(50),
        .brightness = chance(50) ? 0 : integer<std::int32_t>(),
        .contrast = chance(50) ? 0 : integer<std::int32_t>(),
        .recolor = any_enum<RecolorMode>(*this),
        .softEdge = maybe(*this, [&] { return integer<std::int64_t>(); }),
        .bevel = maybe(*this,
                       [&] {
                           return Bevel{.preset = text(),
                                        .width = integer<std::int64_t>(),
                                        .height = integer<std::int64_t>()};
                       }),
    };
}

NoteSeparator RandomRecords::note_separator() {
    if (chance(70)) return LineSeparator{};
    return TextSeparator{text()};
}

CoreProperties RandomRecords::core_properties() {
    const auto some_text = [&] { return maybe(*this, [&] { return text(); }); };
    const auto number = [&] { return maybe(*this, [&] { return integer<std::uint32_t>(); }); };
    // The created and modified fields are arbitrary texts like the others, not dates, so code that
    // parses them must accept failure.
    return CoreProperties{.title = some_text(),
                          .subject = some_text(),
                          .author = some_text(),
                          .keywords = some_text(),
                          .description = some_text(),
                          .category = some_text(),
                          .company = some_text(),
                          .lastModifiedBy = some_text(),
                          .created = some_text(),
                          .modified = some_text(),
                          .revision = number(),
                          .pages = number()};
}

DocumentSettings RandomRecords::document_settings() {
    return DocumentSettings{.autoHyphenation = chance(50),
                            .hyphenationZone =
                                maybe(*this, [&] { return integer<std::uint32_t>(); }),
                            .endnotesAtSectionEnd = chance(50)};
}

} // namespace fennory::model::fixtures
