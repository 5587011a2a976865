// Section, header and footer, and page setup commands.

#include "decode/support.hpp"

#include <gtest/gtest.h>

namespace fennory::write {
namespace {

using fixtures::Case;
using fixtures::check;

// Decodes section, header and footer, and page setup commands, and compares the commands or the
// exact error texts through the shared check helper. Most of the rows concern patches, where a
// member that is absent or null means no change and a present value is kept, even when it is 0 or
// an empty string. The patch itself is required, although it may be empty.
TEST(SectionCommandDecoding, ObjectAndArrayForms) {
    // An empty patch may be written as {} or [], and in the array form nulls skip over members, so
    // [null,null,true] reaches titlePage. A pageNumberStart of 0 is a real value, while null
    // equals leaving it out. setHeaderFooter needs its first three members, so [3,true] fails, but
    // "blocks" may be dropped. A block inside it is an object with its own "kind" and "value", and
    // a negative id is accepted.
    const Case cases[] = {
        {"insertSectionBreak", R"({"block":12})", {}, "missing field `kind`"},
        {"removeSectionBreak", R"([3])", RemoveSectionBreak{.section = 3}, ""},
        {"setSection", R"({"section":3,"patch":{}})", SetSection{.section = 3}, ""},
        {"setSection", R"({"section":3,"patch":[]})", SetSection{.section = 3}, ""},
        {"setSection", R"({"section":3,"patch":[null,null,true]})",
         SetSection{.section = 3, .patch = SectionPatch{.titlePage = true}}, ""},
        {"setSection", R"({"section":3,"patch":{"pageNumberStart":0}})",
         SetSection{.section = 3, .patch = SectionPatch{.pageNumberStart = 0}}, ""},
        {"setSection", R"({"section":3,"patch":{"pageNumberStart":null}})",
         SetSection{.section = 3}, ""},
        {"setSection", R"({"section":3,"patch":{"page":{"width":12240}}})",
         SetSection{.section = 3, .patch = SectionPatch{.page = PageSetupPatch{.width = 12240}}},
         ""},
        {"setSection", R"({"patch":{}})", {}, "missing field `section`"},
        {"setSection", R"({"section":3})", {}, "missing field `patch`"},
        {"setSection",
         R"({"section":3,"patch":7})",
         {},
         "invalid type: integer `7`, expected struct SectionPatch"},
        {"setHeaderFooter", R"({"section":3,"footer":true,"slot":"first"})",
         SetHeaderFooter{.section = 3, .footer = true, .slot = HeaderFooterSlot::first}, ""},
        {"setHeaderFooter", R"([3,true,"first"])",
         SetHeaderFooter{.section = 3, .footer = true, .slot = HeaderFooterSlot::first}, ""},
        {"setHeaderFooter",
         R"([3,true])",
         {},
         "invalid length 2, expected struct variant WriteCommand::SetHeaderFooter with 4 elements"},
        {"setHeaderFooter",
         R"({"section":3,"footer":null,"slot":"default"})",
         {},
         "invalid type: null, expected a boolean"},
        {"setHeaderFooter",
         R"({"section":3,"footer":false,"slot":"odd"})",
         {},
         "unknown variant `odd`, expected one of `default`, `first`, `even`"},
        {"setHeaderFooter",
         R"({"section":3,"footer":false,"slot":"default","blocks":[{"kind":"paragraph","value":{"id":-1}}]})",
         SetHeaderFooter{.section = 3, .blocks = std::vector<NewBlock>{NewParagraph{.id = -1}}},
         ""},
    };
    for (const Case& c : cases)
        check(c);
}

TEST(PageSetupDecoding, PatchesChangeOnlyWhatTheyName) {
    // Absence is kept apart at two levels: "margins":null leaves the margins out, while margins
    // whose members are null give a present but empty MarginsPatch. A null "patch" is an error,
    // since that member is not optional. Keys that PageSetupPatch does not know are ignored, so
    // "top" directly in the patch changes nothing. The width is an i32 without further limits: -5
    // passes, 2147483648 is one too large, and 12240.5 is refused instead of rounded.
    const Case cases[] = {
        {"setPage", R"({"patch":{}})", SetPage{}, ""},
        {"setPage", R"({"patch":[]})", SetPage{}, ""},
        {"setPage", R"([{}])", SetPage{}, ""},
        {"setPage", R"({"patch":null})", {}, "invalid type: null, expected struct PageSetupPatch"},
        {"setPage", R"({})", {}, "missing field `patch`"},
        {"setPage", R"({"patch":{"margins":{"left":1800,"right":1800}}})",
         SetPage{.patch = {.margins = MarginsPatch{.right = 1800, .left = 1800}}}, ""},
        {"setPage", R"({"patch":{"margins":{"top":null,"right":null}}})",
         SetPage{.patch = {.margins = MarginsPatch{}}}, ""},
        {"setPage", R"({"patch":{"margins":null}})", SetPage{}, ""},
        {"setPage",
         R"({"patch":{"margins":[1,2,3,4,5,6,7]}})",
         {},
         "invalid length 7, expected 6 elements in sequence"},
        {"setPage", R"({"patch":{"width":-5}})", SetPage{.patch = {.width = -5}}, ""},
        {"setPage",
         R"({"patch":{"width":2147483648}})",
         {},
         "invalid value: integer `2147483648`, expected i32"},
        {"setPage",
         R"({"patch":{"width":12240.5}})",
         {},
         "invalid type: floating point `12240.5`, expected i32"},
        {"setPage", R"({"patch":{"headerText":null}})", SetPage{}, ""},
        {"setPage", R"({"patch":{"headerText":"","footerText":"Page"}})",
         SetPage{.patch = {.headerText = "", .footerText = "Page"}}, ""},
        {"setPage", R"({"patch":{"top":720}})", SetPage{}, ""},
    };
    for (const Case& c : cases)
        check(c);
}

} // namespace
} // namespace fennory::write
