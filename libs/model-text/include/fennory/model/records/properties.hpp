#pragma once

// Direct formatting records: character, paragraph, table, row and cell
// formatting. An unset member inherits from the layer below; a flag set to
// false overrides an inherited true. Members are declared in the order of
// their JSON form. Large members that few records set are OptionalBox, so
// that every run, paragraph and table does not carry their size.

#include "fennory/core/color.hpp"
#include "fennory/core/font.hpp"
#include "fennory/model/records/box.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace fennory::model {

using core::AutoColor;
using core::Color;
using core::FontFace;
using core::NamedFont;
using core::Rgb;
using core::ThemeColor;
using core::ThemeColorSlot;
using core::ThemeFont;
using core::ThemeFontSlot;

// An optional boolean: unset, false or true.
using Flag = std::optional<bool>;

enum class UnderlineStyle : std::uint8_t { none, single, double_, dotted, dashed, wavy, words };
enum class RunVerticalAlign : std::uint8_t { baseline, superscript, subscript };

struct RunProperties {
    std::optional<FontFace> font{};
    // Hundredths of a point.
    std::optional<std::uint32_t> size{};
    Flag bold{};
    Flag italic{};
    std::optional<UnderlineStyle> underline{};
    Flag strike{};
    std::optional<Color> color{};
    OptionalBox<Color> highlight{};
    std::optional<RunVerticalAlign> verticalAlign{};
    Flag smallCaps{};
    Flag allCaps{};
    Flag doubleStrike{};
    // Twips added to every character; negative condenses.
    std::optional<std::int32_t> charSpacing{};
    // Percent; 100 is normal width.
    std::optional<std::uint16_t> scale{};
    // Half-points: the font size from which kerning applies.
    std::optional<std::uint32_t> kerning{};
    // Half-points raised (positive) or lowered (negative).
    std::optional<std::int32_t> position{};
    Flag outline{};
    Flag shadow{};
    Flag emboss{};
    Flag imprint{};
    Flag hidden{};
    Flag rtl{};
    // Hundredths of a point: the size of complex-script text (Arabic,
    // Hebrew) and of a right-to-left run, which a file sets apart.
    std::optional<std::uint32_t> complexScriptSize{};

    bool operator==(const RunProperties&) const = default;
};

enum class ParagraphAlignment : std::uint8_t { left, center, right, justify };

// Twips. `firstLine` and `hanging` exclude each other and merge as a pair.
struct Indent {
    std::optional<std::int32_t> left{};
    std::optional<std::int32_t> right{};
    std::optional<std::int32_t> firstLine{};
    std::optional<std::int32_t> hanging{};

    bool operator==(const Indent&) const = default;
};

// Factor of single spacing (a DOCX automatic 259 is 259/240).
struct LineMultiple {
    double factor = 1.0;
    bool operator==(const LineMultiple&) const = default;
};
struct LineExact {
    std::int32_t height = 0;
    bool operator==(const LineExact&) const = default;
};
struct LineAtLeast {
    std::int32_t height = 0;
    bool operator==(const LineAtLeast&) const = default;
};
using LineSpacing = std::variant<LineMultiple, LineExact, LineAtLeast>;

struct Spacing {
    std::optional<std::int32_t> before{};
    std::optional<std::int32_t> after{};
    std::optional<LineSpacing> line{};

    bool operator==(const Spacing&) const = default;
};

// numId 0 means "no list".
struct NumberingRef {
    std::uint32_t numId = 0;
    std::uint8_t level = 0;

    bool operator==(const NumberingRef&) const = default;
};

enum class TabKind : std::uint8_t { left, center, right, decimal, bar, clear };
enum class TabLeader : std::uint8_t { none, dot, hyphen, underscore };

struct TabStop {
    std::int32_t pos = 0;
    TabKind kind = TabKind::left;
    TabLeader leader = TabLeader::none;

    bool operator==(const TabStop&) const = default;
};

enum class BorderStyle : std::uint8_t { single, double_, dashed, dotted, thick, none };

struct BorderSide {
    BorderStyle style = BorderStyle::single;
    // Twips.
    std::int32_t width = 0;
    Color color = AutoColor{};
    // Points from the text.
    std::optional<std::uint8_t> space{};

    bool operator==(const BorderSide&) const = default;
};

struct ParagraphBorders {
    std::optional<BorderSide> top{};
    std::optional<BorderSide> bottom{};
    std::optional<BorderSide> left{};
    std::optional<BorderSide> right{};
    std::optional<BorderSide> between{};

    bool operator==(const ParagraphBorders&) const = default;
};

struct ParagraphProperties {
    // Id of the paragraph style.
    std::optional<std::string> style{};
    std::optional<ParagraphAlignment> alignment{};
    std::optional<Indent> indent{};
    std::optional<Spacing> spacing{};
    std::optional<NumberingRef> numbering{};
    Flag keepNext{};
    Flag keepLines{};
    Flag widowControl{};
    Flag suppressLineNumbers{};
    Flag suppressAutoHyphens{};
    Flag pageBreakBefore{};
    Flag contextualSpacing{};
    // 0 is the top level (heading 1).
    std::optional<std::uint8_t> outlineLevel{};
    OptionalBox<ParagraphBorders> borders{};
    OptionalBox<Color> shading{};
    // Empty means none stated.
    std::vector<TabStop> tabs{};
    // Formatting of the paragraph mark.
    OptionalBox<RunProperties> runDefaults{};
    // Id of the section that ends with this paragraph.
    std::optional<std::uint32_t> sectionEnd{};

    bool operator==(const ParagraphProperties&) const = default;
};

enum class TableAlignment : std::uint8_t { left, center, right };
enum class TableLayout : std::uint8_t { autofit, fixed };

struct AutoWidth {
    bool operator==(const AutoWidth&) const = default;
};
struct TwipsWidth {
    std::int32_t value = 0;
    bool operator==(const TwipsWidth&) const = default;
};
// Fiftieths of a percent: 5000 is 100 %.
struct PctWidth {
    std::uint16_t value = 0;
    bool operator==(const PctWidth&) const = default;
};
using TableWidth = std::variant<AutoWidth, TwipsWidth, PctWidth>;

enum class TableAnchor : std::uint8_t { text, margin, page };
enum class PositionSpec : std::uint8_t { inline_, start, center, end, inside, outside };

// Placement of a floating table; lengths in twips.
struct TablePosition {
    std::int32_t leftFromText = 0;
    std::int32_t rightFromText = 0;
    std::int32_t topFromText = 0;
    std::int32_t bottomFromText = 0;
    std::optional<TableAnchor> horzAnchor{};
    std::optional<TableAnchor> vertAnchor{};
    std::int32_t x = 0;
    std::optional<PositionSpec> xSpec{};
    std::int32_t y = 0;
    std::optional<PositionSpec> ySpec{};
    bool overlap = true;

    bool operator==(const TablePosition&) const = default;
};

// Which conditional formats of the table style apply.
struct TableLook {
    bool firstRow = false;
    bool lastRow = false;
    bool firstCol = false;
    bool lastCol = false;
    bool bandedRows = false;
    bool bandedCols = false;

    bool operator==(const TableLook&) const = default;
};

struct TableBorders {
    std::optional<BorderSide> top{};
    std::optional<BorderSide> left{};
    std::optional<BorderSide> bottom{};
    std::optional<BorderSide> right{};
    std::optional<BorderSide> insideH{};
    std::optional<BorderSide> insideV{};

    bool operator==(const TableBorders&) const = default;
};

struct CellMargins {
    std::optional<std::int32_t> top{};
    std::optional<std::int32_t> left{};
    std::optional<std::int32_t> bottom{};
    std::optional<std::int32_t> right{};

    bool operator==(const CellMargins&) const = default;
};

struct TableProperties {
    std::optional<TableWidth> width{};
    // Grid column widths in twips; empty means none stated.
    std::vector<std::int32_t> colWidths{};
    OptionalBox<TableBorders> borders{};
    OptionalBox<CellMargins> cellMargins{};
    // Id of the table style.
    std::optional<std::string> style{};
    std::optional<TableLook> look{};
    std::optional<TableAlignment> alignment{};
    std::optional<std::int32_t> indent{};
    std::optional<TableLayout> layout{};
    // Present for a floating table.
    OptionalBox<TablePosition> floating{};

    bool operator==(const TableProperties&) const = default;
};

enum class HeightRule : std::uint8_t { atLeast, exact };

struct RowHeight {
    std::int32_t value = 0;
    HeightRule rule = HeightRule::atLeast;

    bool operator==(const RowHeight&) const = default;
};

struct RowProperties {
    std::optional<RowHeight> height{};
    // Repeats as a header row.
    bool header = false;
    bool cantSplit = false;
    // Grid columns the row leaves without cells before its first cell and
    // after its last one.
    std::uint16_t gridBefore = 0;
    std::uint16_t gridAfter = 0;

    bool operator==(const RowProperties&) const = default;
};

enum class CellVerticalAlign : std::uint8_t { top, center, bottom };

struct CellProperties {
    std::optional<TableWidth> width{};
    std::optional<Color> shading{};
    OptionalBox<TableBorders> borders{};
    std::optional<CellVerticalAlign> verticalAlign{};
    std::optional<CellMargins> margins{};

    bool operator==(const CellProperties&) const = default;
};

// True when all 22 members are unset.
bool run_properties_is_empty(const RunProperties& props);
// True when every optional member is unset and `tabs` is empty.
bool paragraph_properties_is_empty(const ParagraphProperties& props);
bool indent_is_empty(const Indent& indent);
bool spacing_is_empty(const Spacing& spacing);
// Nothing set: no optional member and no column widths.
bool table_properties_is_empty(const TableProperties& props);
bool row_properties_is_empty(const RowProperties& props);
bool cell_properties_is_empty(const CellProperties& props);
// No side set, "between" included.
bool paragraph_borders_is_empty(const ParagraphBorders& borders);

// Each incoming stop replaces the stops at its position; the list then
// stays sorted by position, stops of equal position in their order.
void merge_tab_stops(std::vector<TabStop>& stops, const std::vector<TabStop>& incoming);

// Every member the patch sets replaces the target's whole; nothing is cleared.
void overlay_run_properties(RunProperties& target, const RunProperties& patch);
RunProperties overlaid_run_properties(const RunProperties& base, const RunProperties& patch);

// Layers the patch onto the base without clearing anything: indents move
// `firstLine` and `hanging` as a pair, spacing and borders merge member by
// member, tab stops replace stops at the same position and the list leaves
// sorted by position, run defaults overlay.
void merge_paragraph_properties(ParagraphProperties& base, const ParagraphProperties& patch);

} // namespace fennory::model
