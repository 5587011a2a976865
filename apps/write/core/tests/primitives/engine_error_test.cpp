/*
 * Compares the text of engine errors of several kinds, built directly or through the helper
 * functions, with the exact wording that is expected.
 */
#include "fennory/write/engine_error.hpp"

#include <gtest/gtest.h>

namespace fennory::write {
namespace {

TEST(EngineError, EachKindShowsItsDataInItsText) {
    struct Case {
        EngineError error;
        std::string_view text;
    };
    const Case cases[] = {
        {unknown_block(42), "unknown block 42"},
        {{EngineError::OffsetOutOfRange{.from = 5, .to = 9, .length = 7, .block = 3}},
         "offset 5..9 out of range 0..=7 in block 3"},
        {{EngineError::UnknownParagraphStyle{"Heading 9"}},
         "unknown paragraph style \"Heading 9\""},
        {{EngineError::UnknownParagraphStyle{"a\"b\\c\nd\x01"}},
         "unknown paragraph style \"a\\\"b\\\\c\\nd\\u{1}\""},
        {{EngineError::UnknownMedia{12}}, "unknown media 12"},
        {invalid_command("no blocks to insert"), "invalid command: no blocks to insert"},
        {not_a_paragraph(8), "invalid command: block 8 is not a paragraph"},
        {bad_request("invalid base64: x"), "bad request: invalid base64: x"},
        {{EngineError::InvalidDocument{"node id 12 is used twice"}},
         "invalid document: node id 12 is used twice"},
        {{EngineError::CannotReadDocx{"missing part: word/document.xml"}},
         "cannot read .docx: missing part: word/document.xml"},
        {{EngineError::CannotWriteDocx{"i/o error: full"}}, "cannot write .docx: i/o error: full"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.error.text(), c.text);
}

} // namespace
} // namespace fennory::write
