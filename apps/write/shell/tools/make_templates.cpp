// Builds the New gallery's document templates, each in an English and a
// German edition, through the program's own writer: the content below is
// read as a document, given the built-in styles of a new document, and
// written as a .dotx. Run by the build before the page is embedded.
//
//   fennory_make_templates <out folder>
//
// Writes report.dotx, report.de.dotx, letter.dotx, ... and rewrites a file
// only when its bytes changed, so an unchanged set costs no re-embedding.

#include <array>
#include <cstdint>
#include <fennory/docx.hpp>
#include <fennory/json/write.hpp>
#include <fennory/model.hpp>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace fs = std::filesystem;

namespace {

// One piece of wording in both editions. The views point at string literals, which live as long as
// the program, so the tables below can be constexpr.
struct Text {
    std::string_view en;
    std::string_view de;
};

// Selects how body() turns a Line into JSON, and with it which texts are read: label takes a and
// b, the table kinds take a, b and c, date_right and rule take none, and the rest take a alone.
// Text in a field the kind does not read is dropped without a message.
enum class Kind {
    plain,
    address,    // "NoSpacing"
    title,      // "Title"
    subtitle,   // "Subtitle"
    heading,    // "Heading1"
    subheading, // "Heading2"
    item,       // "ListParagraph" on list 1, level 0
    bold,
    label,      // bold label, a tab, the value
    label_date, // bold label, a tab, a DATE field
    date_right, // a right-aligned DATE field
    empty,
    rule,       // an empty paragraph with a bottom border
    table_head, // a bold table row of three cells
    table_row,  // a table row of three cells
};

// Fields left out become empty texts, so {Kind::rule} or {Kind::address} is a complete entry.
struct Line {
    Kind kind;
    Text a{};
    Text b{};
    Text c{};
};

// The list definition that goes into the document. An item paragraph refers to list 1 whatever is
// chosen here, so a template with Kind::item entries must not use none, or the reference has no
// definition.
enum class Lists { none, outline, bullets };

// The name becomes the file name in both editions, while the title goes into the document's
// properties in the edition's language. The lines are a view of one of the arrays here and are not
// owned.
struct Template {
    std::string_view name;
    Text title;
    Lists lists;
    bool footer;
    std::span<const Line> lines;
};

// An address entry without text still makes a "NoSpacing" paragraph, only without a run; these are
// the blank lines between the sender, the recipient and the date.
constexpr Line letter[] = {
    {Kind::address, {"[Your Name]", "[Dein Name]"}},
    {Kind::address, {"[Street Address]", "[Straße und Hausnummer]"}},
    {Kind::address, {"[City, Postal Code]", "[PLZ Ort]"}},
    {Kind::address},
    {Kind::address, {"[Recipient Name]", "[Name des Empfängers]"}},
    {Kind::address, {"[Company]", "[Firma]"}},
    {Kind::address, {"[Street Address]", "[Straße und Hausnummer]"}},
    {Kind::address, {"[City, Postal Code]", "[PLZ Ort]"}},
    {Kind::address},
    {Kind::date_right},
    {Kind::bold, {"[Subject]", "[Betreff]"}},
    {Kind::plain, {"Dear [Recipient],", "Sehr geehrte Damen und Herren,"}},
    {Kind::plain,
     {"[Write the text of your letter here. To replace any placeholder text, select it and "
      "start typing.]",
      "[Schreib hier den Text deines Briefs. Um einen Platzhaltertext zu ersetzen, markiere "
      "ihn und tippe los.]"}},
    {Kind::plain, {"Sincerely,", "Mit freundlichen Grüßen"}},
    {Kind::empty},
    {Kind::plain, {"[Your Name]", "[Dein Name]"}},
};

// The label entries share one tab stop through label_props, so names, date and subject start at
// the same position below each other.
constexpr Line memo[] = {
    {Kind::title, {"Memo", "Aktennotiz"}},
    {Kind::label, {"To:", "An:"}, {"[Recipient names]", "[Namen der Empfänger]"}},
    {Kind::label, {"From:", "Von:"}, {"[Your name]", "[Dein Name]"}},
    {Kind::label, {"CC:", "Cc:"}, {"[Names]", "[Namen]"}},
    {Kind::label_date, {"Date:", "Datum:"}},
    {Kind::label, {"Re:", "Betreff:"}, {"[Subject]", "[Betreff]"}},
    {Kind::rule},
    {Kind::plain,
     {"[Type the text of the memo here. To replace any placeholder text, select it and start "
      "typing.]",
      "[Schreib hier den Text der Notiz. Um einen Platzhaltertext zu ersetzen, markiere ihn und "
      "tippe los.]"}},
};

// The table entries must stand next to each other, since body() gathers neighbours into one table
// and an entry of another kind between them would split it. The empty entry at the end keeps the
// document from ending in a table.
constexpr Line minutes[] = {
    {Kind::title, {"Meeting Minutes", "Besprechungsprotokoll"}},
    {Kind::label_date, {"Date:", "Datum:"}},
    {Kind::label, {"Time:", "Uhrzeit:"}, {"[Start – end]", "[Beginn – Ende]"}},
    {Kind::label, {"Location:", "Ort:"}, {"[Room or link]", "[Raum oder Link]"}},
    {Kind::label, {"Attendees:", "Teilnehmer:"}, {"[Names]", "[Namen]"}},
    {Kind::heading, {"Agenda", "Tagesordnung"}},
    {Kind::item, {"[Topic one]", "[Erstes Thema]"}},
    {Kind::item, {"[Topic two]", "[Zweites Thema]"}},
    {Kind::item, {"[Topic three]", "[Drittes Thema]"}},
    {Kind::heading, {"Discussion", "Besprechung"}},
    {Kind::plain,
     {"[Summarize the discussion and the decisions.]",
      "[Fasse die Diskussion und die Beschlüsse zusammen.]"}},
    {Kind::heading, {"Action Items", "Aufgaben"}},
    {Kind::table_head, {"Action", "Aufgabe"}, {"Owner", "Verantwortlich"}, {"Due", "Fällig"}},
    {Kind::table_row, {"[Task]", "[Aufgabe]"}, {"[Name]", "[Name]"}, {"[Date]", "[Datum]"}},
    {Kind::empty},
};

constexpr Line report[] = {
    {Kind::title, {"[Report Title]", "[Titel des Berichts]"}},
    {Kind::subtitle, {"[Subtitle or the date]", "[Untertitel oder Datum]"}},
    {Kind::heading, {"Introduction", "Einleitung"}},
    {Kind::plain,
     {"[Start with the purpose of this report. To replace any placeholder text, select it and "
      "start typing. Use the styles of Home › Styles to keep the look consistent.]",
      "[Beginne mit dem Zweck dieses Berichts. Um einen Platzhaltertext zu ersetzen, markiere "
      "ihn und tippe los. Mit den Formatvorlagen unter Start › Formatvorlagen bleibt das "
      "Aussehen einheitlich.]"}},
    {Kind::heading, {"Findings", "Ergebnisse"}},
    {Kind::plain, {"[Summarize what you found.]", "[Fasse zusammen, was du herausgefunden hast.]"}},
    {Kind::subheading, {"[Detail]", "[Detail]"}},
    {Kind::item, {"[First point]", "[Erster Punkt]"}},
    {Kind::item, {"[Second point]", "[Zweiter Punkt]"}},
    {Kind::item, {"[Third point]", "[Dritter Punkt]"}},
    {Kind::heading, {"Conclusion", "Fazit"}},
    {Kind::plain,
     {"[Wrap up and name the next steps.]", "[Fasse zusammen und nenne die nächsten Schritte.]"}},
};

// main() writes two files for each entry. The two templates that contain items, report and
// minutes, are also the ones that name a list.
constexpr Template templates[] = {
    {"report", {"Report", "Bericht"}, Lists::bullets, true, report},
    {"letter", {"Letter", "Brief"}, Lists::none, false, letter},
    {"memo", {"Memo", "Aktennotiz"}, Lists::none, false, memo},
    {"minutes", {"Minutes", "Protokoll"}, Lists::outline, true, minutes},
};

// Returns the text with its JSON quotes and escapes, so callers add neither. The tab in front of a
// label's value depends on this, as a raw tab is not allowed inside a JSON string.
std::string quoted(std::string_view text) {
    return fennory::json::write_json(std::string(text));
}

// Leaves out "props" when the text is not bold. For example, run("To:", true) gives
// {"kind":"run","value":{"props":{"bold":true},"text":"To:"}}.
std::string run(std::string_view text, bool bold = false) {
    return R"({"kind":"run","value":{)" + std::string(bold ? R"("props":{"bold":true},)" : "") +
           R"("text":)" + quoted(text) + "}}";
}

// The field holds a format instead of a fixed date; the German one puts the day, with a period,
// before the month. The four closing braces match the four objects opened in the first piece.
std::string date_field(bool de) {
    return R"({"kind":"field","value":{"kind":{"kind":"date","value":{"format":)" +
           quoted(de ? "d. MMMM yyyy" : "MMMM d, yyyy") + "}}}}";
}

// Hands out the numbers for paragraphs, tables, rows and cells from one counter, so no two share
// an id as long as the same object is passed along. The result is text because it is pasted into
// JSON as a bare number.
struct Ids {
    std::uint64_t next = 1;
    std::string take() { return std::to_string(next++); }
};

// props is a list of JSON members without the surrounding braces, such as "style":"Title" with its
// quotes, and the inlines are finished JSON objects. Both are pasted in unchecked; a mistake in
// them only surfaces when main() reads the document back.
std::string paragraph(Ids& ids, std::string_view props, const std::vector<std::string>& inlines) {
    std::string out = R"({"kind":"paragraph","value":{"id":)" + ids.take();
    if (!props.empty()) out += R"(,"props":{)" + std::string(props) + "}";
    out += R"(,"inlines":[)";
    for (std::size_t i = 0; i < inlines.size(); ++i)
        out += (i ? "," : "") + inlines[i];
    return out + "]}}";
}

// The tab stop at 1440 is where the tab character written by label and label_date lands.
constexpr std::string_view label_props =
    R"("spacing":{"after":60},"tabs":[{"pos":1440,"kind":"left","leader":"none"}])";

std::string table(Ids& ids, std::span<const Line> rows, bool de) {
    // The same widths appear as "colWidths" in the literal below and must be changed together with
    // it. They add up to 9026, which is the page width of 11906 less the two side margins of 1440
    // that document_json() sets.
    constexpr std::int32_t grid[] = {4800, 2400, 1826};
    std::string out = R"({"kind":"table","value":{"id":)" + ids.take() +
                      R"(,"props":{"colWidths":[4800,2400,1826],"style":"TableGrid"},"rows":[)";
    for (std::size_t r = 0; r < rows.size(); ++r) {
        const Line& row = rows[r];
        out += std::string(r ? "," : "") + R"({"id":)" + ids.take() + R"(,"cells":[)";
        const Text cells[] = {row.a, row.b, row.c};
        // A row has three cells whatever its Line fills in; a missing text becomes an empty run,
        // so the cells keep matching the three columns.
        for (std::size_t c = 0; c < 3; ++c) {
            const std::string_view text = de ? cells[c].de : cells[c].en;
            out += std::string(c ? "," : "") + R"({"id":)" + ids.take() +
                   R"(,"props":{"width":{"kind":"twips","value":)" + std::to_string(grid[c]) +
                   R"(}},"blocks":[)" +
                   paragraph(ids, R"("spacing":{"after":0})",
                             {run(text, row.kind == Kind::table_head)}) +
                   "]}";
        }
        out += "]}";
    }
    return out + "]}}";
}

// Returns the blocks of one edition as a JSON array in the order of the template's lines. One Ids
// object serves all of them, tables and their cells included.
std::string body(const Template& t, bool de) {
    Ids ids;
    std::vector<std::string> blocks;
    const auto pick = [de](Text text) { return de ? text.de : text.en; };
    const auto styled = [](std::string_view style) {
        return R"("style":")" + std::string(style) + "\"";
    };
    for (std::size_t i = 0; i < t.lines.size(); ++i) {
        const Line& line = t.lines[i];
        const std::string text = std::string(pick(line.a));
        std::vector<std::string> inlines;
        // An entry without text gets a paragraph with no inlines at all, rather than one with an
        // empty run.
        if (!text.empty()) inlines.push_back(run(text));
        switch (line.kind) {
        case Kind::plain:
        case Kind::empty:
            blocks.push_back(paragraph(ids, "", inlines));
            break;
        case Kind::address:
            blocks.push_back(paragraph(ids, styled("NoSpacing"), inlines));
            break;
        case Kind::title:
            blocks.push_back(paragraph(ids, styled("Title"), inlines));
            break;
        case Kind::subtitle:
            blocks.push_back(paragraph(ids, styled("Subtitle"), inlines));
            break;
        case Kind::heading:
            blocks.push_back(paragraph(ids, styled("Heading1"), inlines));
            break;
        case Kind::subheading:
            blocks.push_back(paragraph(ids, styled("Heading2"), inlines));
            break;
        case Kind::item:
            // The numId of 1 is the id that document_json() gives to its one list definition.
            blocks.push_back(paragraph(
                ids, styled("ListParagraph") + R"(,"numbering":{"numId":1,"level":0})", inlines));
            break;
        case Kind::bold:
            blocks.push_back(paragraph(ids, "", {run(text, true)}));
            break;
        case Kind::label:
            blocks.push_back(paragraph(ids, label_props,
                                       {run(text, true), run("\t" + std::string(pick(line.b)))}));
            break;
        case Kind::label_date:
            blocks.push_back(
                paragraph(ids, label_props, {run(text, true), run("\t"), date_field(de)}));
            break;
        case Kind::date_right:
            blocks.push_back(paragraph(ids, R"("alignment":"right")", {date_field(de)}));
            break;
        case Kind::rule:
            blocks.push_back(paragraph(
                ids,
                R"("borders":{"bottom":{"style":"single","width":30,"color":{"kind":"auto"},"space":0}})",
                {}));
            break;
        case Kind::table_head:
        case Kind::table_row: {
            // Finds the end of the run of table entries. In minutes the head is entry 12 and the
            // row entry 13, so end becomes 14 and the table gets the two lines from 12 on.
            std::size_t end = i;
            while (end < t.lines.size() &&
                   (t.lines[end].kind == Kind::table_head || t.lines[end].kind == Kind::table_row))
                ++end;
            blocks.push_back(table(ids, t.lines.subspan(i, end - i), de));
            // Steps back to the last table entry because the loop adds one itself: i becomes 13
            // and the loop goes on at 14. The current entry is a table entry, so end is at least i
            // + 1 and this cannot fall below i.
            i = end - 1;
            break;
        }
        }
    }
    std::string out = "[";
    for (std::size_t i = 0; i < blocks.size(); ++i)
        out += (i ? "," : "") + blocks[i];
    return out + "]";
}

// Nine levels of the list the template's items use.
std::string levels(Lists lists) {
    std::string out = "[";
    for (int level = 0; level < 9; ++level) {
        // Three looks repeat over the nine levels, so levels 0, 3 and 6 are alike except for their
        // indent and, in an outline, the number in their text.
        const int cycle = level % 3;
        // Grows by 720 a level, from 720 at level 0 to 6480 at level 8.
        const std::string indent = std::to_string(720 * (level + 1));
        std::string entry;
        if (lists == Lists::outline) {
            static constexpr std::string_view kinds[] = {"decimal", "lowerLetter", "lowerRoman"};
            // The percent sign and number stand for the counter of that level, counted from 1:
            // level 0 gets "%1." and shows 1., 2., 3., while level 2 gets "%3." in small Roman
            // numerals.
            entry = R"({"kind":")" + std::string(kinds[cycle]) + R"(","text":"%)" +
                    std::to_string(level + 1) + R"(.","start":1,"indent":{"left":)" + indent +
                    R"(,"hanging":)" + (cycle == 2 ? "180" : "360") + "}}";
        } else {
            // Each character belongs to the font at the same index in the next array, so the two
            // must be reordered together. The private-use characters show the intended bullet only
            // in their symbol font.
            static constexpr std::string_view bullets[] = {"\uF0B7", "o", "\uF0A7"};
            static constexpr std::string_view fonts[] = {"Symbol", "Courier New", "Wingdings"};
            entry = R"({"kind":"bullet","text":)" + quoted(bullets[cycle]) +
                    R"(,"start":1,"indent":{"left":)" + indent +
                    R"(,"hanging":360},"font":{"kind":"named","value":)" + quoted(fonts[cycle]) +
                    "}}";
        }
        out += (level ? "," : "") + entry;
    }
    return out + "]";
}

// Builds the whole document as text for read_document_json(). The body and the properties are
// present in each document, while numbering and sections appear only when the template asks for
// them.
std::string document_json(const Template& t, bool de) {
    std::string out = R"({"body":)" + body(t, de);
    if (t.lists != Lists::none) {
        // The levels go in twice, under definition 1, which the items refer to, and under abstract
        // 0, which that definition names. Building them once keeps the two equal.
        const std::string lv = levels(t.lists);
        out += R"(,"numbering":{"defs":[{"id":1,"abstractId":0,"levels":)" + lv +
               R"(}],"abstracts":[{"id":0,"levels":)" + lv + "}]}";
    }
    if (t.footer) {
        // This holds while a body takes fewer than 999 ids. The minutes need 28: 13 for paragraphs
        // outside the table and 15 for the table, its 2 rows, 6 cells and the 6 paragraphs in
        // them.
        Ids ids{.next = 1000}; // apart from the body's ids
        const std::string footer =
            paragraph(ids, R"("style":"Footer")",
                      {run(de ? "Seite " : "Page "),
                       R"({"kind":"field","value":{"kind":{"kind":"page"},"cached":"1"}})"});
        // The section is written only along with a footer, because it is what refers to the
        // footer. Templates without one therefore set no page size or margins here.
        out += R"(,"sections":[{"id":1,"page":{"width":11906,"height":16838,"margins":{"top":1440,)"
               R"("right":1440,"bottom":1440,"left":1440,"header":708,"footer":708},)"
               R"("orientation":"portrait"},"kind":"nextPage","footers":{"default":[)" +
               footer + "]}}]";
    }
    return out + R"(,"properties":{"title":)" + quoted(de ? t.title.de : t.title.en) + "}}";
}

// Returns true when the file already holds these bytes as well as after a write, so false means
// only that writing failed.
bool write_if_changed(const fs::path& path, const std::vector<std::uint8_t>& bytes) {
    std::ifstream in(path, std::ios::binary);
    const std::vector<std::uint8_t> old{std::istreambuf_iterator<char>(in),
                                        std::istreambuf_iterator<char>()};
    // A missing file reads as empty too, so is_open() is what separates it from an existing empty
    // one.
    if (in.is_open() && old == bytes) return true;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

} // namespace

// Stops at the first edition that cannot be read, built or written and returns 1, leaving the
// files written so far in place. A wrong number of arguments gives 2.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: fennory_make_templates <out folder>\n";
        return 2;
    }
    const fs::path folder = argv[1];
    std::error_code error;
    // The error code keeps this call from throwing. It is not looked at here, since a folder that
    // could not be made shows up as a failed write below.
    fs::create_directories(folder, error);
    const fennory::model::StyleSheet styles = fennory::model::new_document().styles;
    fennory::docx::DocxRemainder as_template;
    as_template.is_template = true;
    for (const Template& t : templates) {
        for (const bool de : {false, true}) {
            const std::string file = std::string(t.name) + (de ? ".de.dotx" : ".dotx");
            // Reading the text back turns the pasted JSON into a model, so a malformed piece is
            // reported with its file name instead of ending up in a template.
            auto document = fennory::model::read_document_json(document_json(t, de));
            if (!document) {
                std::cerr << "make_templates: " << file << ": " << document.error().message << "\n";
                return 1;
            }
            // The JSON only names styles such as "Title" or "TableGrid" and defines none. Their
            // definitions have to be put in before write_docx() runs.
            document->styles = styles;
            auto bytes = fennory::docx::write_docx(*document, as_template);
            if (!bytes) {
                std::cerr << "make_templates: " << file << ": cannot be written\n";
                return 1;
            }
            if (!write_if_changed(folder / file, *bytes)) {
                std::cerr << "make_templates: cannot write " << (folder / file).string() << "\n";
                return 1;
            }
        }
    }
    return 0;
}
