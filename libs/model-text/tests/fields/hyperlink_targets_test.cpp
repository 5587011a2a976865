/*
 * Checks link targets as text, hyperlink field instructions and the test for mentions. Parsing
 * tells e-mail addresses from other urls and stores the address and subject decoded, and writing
 * encodes the subject again. Instructions are checked in both directions, with a random test at
 * the end that parses, composes and parses once more.
 */
#include "fennory/model/fields/hyperlink_targets.hpp"

#include <gtest/gtest.h>
#include <random>

namespace fennory::model {
namespace {

EmailTarget email(std::string address, std::optional<std::string> subject = std::nullopt) {
    EmailTarget target;
    target.address = std::move(address);
    target.subject = std::move(subject);
    return target;
}

Hyperlink link(LinkTarget target, std::optional<std::string> tooltip = std::nullopt) {
    Hyperlink result;
    result.target = std::move(target);
    result.tooltip = std::move(tooltip);
    // Links parsed from an instruction carry this flag, so the expected ones need it to compare
    // equal.
    result.field = true;
    return result;
}

TEST(LinkTargets, ParsesTexts) {
    struct Case {
        std::string_view text;
        LinkTarget target;
    };
    // The scheme matches in any case, and the address is decoded, so "%41x" becomes "Ax". Only the
    // first lower-case subject parameter counts and other parameters are dropped, while an empty
    // subject reads as none. Without the colon there is no e-mail target. Ordinary urls keep their
    // percent escapes, and "#Chapter" stays a url and does not become a bookmark target.
    const Case cases[] = {
        {"MAILTO:a@b.c", email("a@b.c")},
        {"mailto:%41x@b.c?cc=z&subject=two%20words&subject=no", email("Ax@b.c", "two words")},
        {"mailto:a@b.c?subject=", email("a@b.c")},
        {"mailto:a@b.c?Subject=x", email("a@b.c")},
        {"mailto:", email("")},
        {"mailto", UrlTarget{"mailto"}},
        {"mail", UrlTarget{"mail"}},
        {"#Chapter", UrlTarget{"#Chapter"}},
        {"", UrlTarget{""}},
        {"https://x.y/a%20b", UrlTarget{"https://x.y/a%20b"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(parse_link_target(c.text), c.target) << c.text;
}

TEST(LinkTargets, WritesTexts) {
    EXPECT_EQ(link_target_text(email("a@b.c")), "mailto:a@b.c");
    // An empty subject is left out, which agrees with the parser reading an empty one as none.
    EXPECT_EQ(link_target_text(email("a@b.c", "")), "mailto:a@b.c");
    EXPECT_EQ(link_target_text(email("Ax@b.c", "two words")), "mailto:Ax@b.c?subject=two%20words");
    // Each byte of a non-ASCII character is escaped on its own. The ampersand must be escaped too,
    // since a bare one would begin a new parameter.
    EXPECT_EQ(link_target_text(email("a", "\xC3\x84 & \xC3\x96")),
              "mailto:a?subject=%C3%84%20%26%20%C3%96");
    EXPECT_EQ(link_target_text(BookmarkTarget{"x"}), "#x");
    EXPECT_EQ(link_target_text(UrlTarget{"u v"}), "u v");
}

TEST(HyperlinkInstructions, Parses) {
    struct Case {
        std::string_view text;
        std::optional<Hyperlink> link;
    };
    // A bookmark given with a file is joined to it by "#", and one given alone becomes a bookmark
    // target. The window switch is read over and leaves nothing in the link. Inside quotation
    // marks a backslash escapes only a quotation mark or another backslash, so "C:\dir\file" keeps
    // its single ones.
    const Case cases[] = {
        {"HYPERLINK \"docs/a.docx\" \\o \"The tip\"", link(UrlTarget{"docs/a.docx"}, "The tip")},
        {"HYPERLINK \\l \"Intro\"", link(BookmarkTarget{"Intro"})},
        {"HYPERLINK \"a.docx\" \\l \"Intro\"", link(UrlTarget{"a.docx#Intro"})},
        {"hyperlink   \"my file.docx\"   \\t \"_blank\"", link(UrlTarget{"my file.docx"})},
        {"HYPERLINK \"say \\\"hi\\\"\"", link(UrlTarget{"say \"hi\""})},
        {"HYPERLINK \"C:\\\\dir\\\\\"", link(UrlTarget{"C:\\dir\\"})},
        {"HYPERLINK \"C:\\dir\\file\"", link(UrlTarget{"C:\\dir\\file"})},
        {"HYPERLINK \"\" \"x\"", std::nullopt},
        {"HYPERLINK \\o \"tip\"", std::nullopt},
        {"HYPERLINK", std::nullopt},
        {"HYPERLINKS \"x\"", std::nullopt},
        {"HYPERLINK \\l \"a\" \\l", std::nullopt},
        {"HYPERLINK \"mailto:a@b?subject=x\" \\l m", link(UrlTarget{"mailto:a@b?subject=x#m"})},
        {"HYPERLINK \"mailto:a@b?subject=x\"", link(email("a@b", "x"))},
        {"HYPERLINK \"open ended", link(UrlTarget{"open ended"})},
    };
    // An instruction fails when it has no target, when its first target is empty even though a
    // word follows, or when a bookmark switch lacks its value. An address with a separate bookmark
    // stays a url, even if it begins with "mailto:". An unclosed quotation mark takes the rest of
    // the text as the target.
    for (const Case& c : cases)
        EXPECT_EQ(parse_hyperlink_instruction(c.text), c.link) << c.text;
}

TEST(HyperlinkInstructions, ComposedTargetsReadBackUnchanged) {
    const Hyperlink links[] = {
        link(UrlTarget{"https://x.y/?q=\"a b\""}, "tip \"quoted\""),
        link(UrlTarget{"C:\\dir\\"}),
        link(BookmarkTarget{"_Toc1"}),
        link(email("a@b.c", "s \xC3\xA9")),
    };
    // Whole links are compared, so the tooltip must survive along with the target.
    for (const Hyperlink& each : links) {
        const std::string text = compose_hyperlink_instruction(each);
        EXPECT_EQ(parse_hyperlink_instruction(text), each) << text;
    }
    EXPECT_EQ(compose_hyperlink_instruction(link(BookmarkTarget{"m"}, "t")),
              "HYPERLINK \\l \"m\" \\o \"t\"");
}

TEST(Mentions, NeedAnAtAndAnEmailLink) {
    model::Run run;
    run.text = "@Ann";
    EXPECT_EQ(run_mention_link(run), std::nullopt);
    run.link = link(email("ann@x"));
    EXPECT_EQ(run_mention_link(run), "ann@x");
    // The text is the same as for the address above, but only a target stored as an e-mail counts,
    // whatever the url says.
    run.link = link(UrlTarget{"mailto:ann@x"});
    EXPECT_EQ(run_mention_link(run), std::nullopt);
    run.link = link(email("ann@x"));
    run.text = "Ann";
    EXPECT_EQ(run_mention_link(run), std::nullopt);
}

} // namespace
} // namespace fennory::model

namespace fennory::model {
namespace {

// A url target that begins with "mailto:" (an address and a bookmark given
// apart) reads back as an e-mail target, so "mailto:" is left out here.
TEST(HyperlinkInstructions, ParsedLinksComposeBackToThemselves) {
    // Unknown switches, empty words and an unclosed quotation mark are mixed in, so values can be
    // absent or swallow what follows them.
    const std::string_view pieces[] = {"\\l",     "\\o",       "\\t",        "\\x",
                                       "\"a b\"", "\"q\\\"\"", "\"C:\\\\\"", "\"\"",
                                       "#m",      "plain",     "\"open",     "\"x?subject=y%20z\""};
    std::mt19937 random(7);
    std::uniform_int_distribution<std::size_t> pick(0, std::size(pieces) - 1);
    for (int round = 0; round < 3000; ++round) {
        std::string text = "HYPERLINK";
        // Zero to five pieces follow the keyword. With none the text is rejected and skipped
        // below.
        for (int n = static_cast<int>(pick(random) % 6); n > 0; --n) {
            text += ' ';
            text += pieces[pick(random)];
        }
        const auto parsed = parse_hyperlink_instruction(text);
        if (!parsed) continue;
        const std::string composed = compose_hyperlink_instruction(*parsed);
        // Compares links and not texts, since composing drops ignored switches and may quote
        // differently.
        EXPECT_EQ(parse_hyperlink_instruction(composed), parsed) << text << " -> " << composed;
    }
}

} // namespace
} // namespace fennory::model
