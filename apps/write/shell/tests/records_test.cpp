/*
 * Pins down the exact JSON that the IPC records are written as, and the values or fault texts that
 * come from reading them. Records that arrive as command arguments go through read_arg, which
 * wraps a value as an argument and strips the router's prefix from the fault. RequestType is read
 * straight from the text by json::read_json, so repeated keys are treated differently there. The
 * last test covers array_parts, which cuts a long JSON list into smaller lists.
 */
#include "fixtures.hpp"
#include "lib/impl.hpp"

namespace fennory::shell {
namespace {

// Reads T from an argument value as the router does: the page's object
// canonicalised (sorted keys, the last repeated key winning).
struct ReadFailure {
    std::string message;
};

// Splices the value in unquoted, so a case must be valid JSON by itself, with its own quotes if it
// is a string. The prefix is checked and then cut off by its length, which lets the cases state
// only the fault, such as "missing field `widthMm`".
template <typename T>
std::expected<T, ReadFailure> read_arg(std::string_view value_json) {
    auto tree = ArgTree::parse("{\"x\":" + std::string(value_json) + "}");
    EXPECT_TRUE(tree) << value_json;
    auto read = Args(*tree, "c").required<T>("x");
    if (read) return std::move(*read);
    const std::string prefix = "invalid args `x` for command `c`: ";
    const std::string text = read.error().text();
    EXPECT_TRUE(text.starts_with(prefix)) << text;
    return std::unexpected(ReadFailure{text.substr(prefix.size())});
}

TEST(IpcRecordsWritten, CompactInDeclarationOrderWithNullForAbsent) {
    // Absent optionals are written as null and not left out, while empty lists are written as [].
    EXPECT_EQ(json::write_json(LaunchResult{}),
              R"({"file":null,"notOpened":[],"unsupported":[],"opened":null})");
    // The opened member is a text that happens to hold JSON, so it is written as a string with its
    // quotes escaped, not as a nested object. An empty name stays "" and does not turn into null.
    EXPECT_EQ(
        json::write_json(
            LaunchResult{.file = OpenedFile{.path = "/a", .name = "", .bytesBase64 = "QQ=="},
                         .notOpened = {"c.dotx"},
                         .unsupported = {"b.txt"},
                         .opened = R"({"ok":1})"}),
        R"({"file":{"path":"/a","name":"","bytesBase64":"QQ=="},"notOpened":["c.dotx"],"unsupported":["b.txt"],"opened":"{\"ok\":1}"})");
    EXPECT_EQ(json::write_json(SavedFile{.path = "/d/t\t\"\x01\xC3\xA9/", .name = "x"}),
              "{\"path\":\"/d/t\\t\\\"\\u0001\xC3\xA9/\",\"name\":\"x\"}");
}

TEST(DialogTextRead, OptionalMembersAndTheirFaults) {
    struct Case {
        const char* value;
        std::optional<DialogText> read;
        const char* error;
    };
    // Null reads like a missing member, and the unknown member "other" is ignored. The array form
    // needs exactly two elements: one is too short, three too long, each with its own fault.
    const Case cases[] = {
        {"{}", DialogText{}, ""},
        {R"({"title":null})", DialogText{}, ""},
        {R"({"title":"Open","filterName":"Docs","other":1})", DialogText{"Open", "Docs"}, ""},
        {R"({"title":5})", std::nullopt, "invalid type: integer `5`, expected a string"},
        {R"(["Open"])", std::nullopt,
         "invalid length 1, expected struct DialogText with 2 elements"},
        {R"(["a","b","c"])", std::nullopt, "invalid length 3, expected fewer elements in array"},
        {R"("x")", std::nullopt, "invalid type: string \"x\", expected struct DialogText"},
        // Sorted keys: filterName is met before title.
        {R"({"title":1,"filterName":2})", std::nullopt,
         "invalid type: integer `2`, expected a string"},
        // The last of repeated keys wins.
        {R"({"title":1,"title":"T"})", DialogText{"T", std::nullopt}, ""},
    };
    for (const Case& c : cases) {
        auto read = read_arg<DialogText>(c.value);
        if (c.read) {
            ASSERT_TRUE(read) << c.value << ": " << read.error().message;
            EXPECT_EQ(*read, *c.read) << c.value;
        } else {
            ASSERT_FALSE(read) << c.value;
            EXPECT_EQ(read.error().message, c.error) << c.value;
        }
    }
}

TEST(PaperRead, LandscapeDefaultsAndSizesAreNotChecked) {
    struct Case {
        const char* value;
        std::optional<Paper> read;
        const char* error;
    };
    // Only landscape may be left out, in the object and in the array, and then it is false; unlike
    // the texts of DialogText it may not be null. Sizes such as 0 and -5 are read as they are, so
    // a caller can't take a Paper that was read for a usable one.
    const Case cases[] = {
        {R"({"widthMm":210,"heightMm":297})", Paper{210, 297, false}, ""},
        {"[210, 297, true]", Paper{210, 297, true}, ""},
        {"[0, -5]", Paper{0, -5, false}, ""},
        {"[210]", std::nullopt, "invalid length 1, expected struct Paper with 3 elements"},
        {R"({"heightMm":297})", std::nullopt, "missing field `widthMm`"},
        {R"({"widthMm":1,"heightMm":2,"landscape":null})", std::nullopt,
         "invalid type: null, expected a boolean"},
    };
    for (const Case& c : cases) {
        auto read = read_arg<Paper>(c.value);
        if (c.read) {
            ASSERT_TRUE(read) << c.value << ": " << read.error().message;
            EXPECT_EQ(*read, *c.read) << c.value;
        } else {
            ASSERT_FALSE(read) << c.value;
            EXPECT_EQ(read.error().message, c.error) << c.value;
        }
    }
}

TEST(MenuTextsRead, DefaultsFillWhatIsMissing) {
    auto empty = read_arg<MenuTexts>("{}");
    ASSERT_TRUE(empty);
    EXPECT_EQ(*empty, MenuTexts{});
    EXPECT_EQ(empty->quit, "Quit {app}");
    // A short array is accepted here and fills the members in order: the third text lands in hide,
    // and quit keeps its default.
    auto three = read_arg<MenuTexts>(R"(["A","S","H"])");
    ASSERT_TRUE(three);
    EXPECT_EQ(three->hide, "H");
    EXPECT_EQ(three->quit, "Quit {app}");
    // The closing bracket is added at the call below. Twenty-three texts are more than the record
    // takes, and the fault gives the length of the whole array.
    std::string long_array = "[";
    for (int i = 0; i < 23; ++i)
        long_array += (i ? ",\"x\"" : "\"x\"");
    EXPECT_EQ(read_arg<MenuTexts>(long_array + "]").error().message,
              "invalid length 23, expected fewer elements in array");
    // A default stands in for a missing member only; an explicit null is a fault.
    EXPECT_EQ(read_arg<MenuTexts>(R"({"undo":null})").error().message,
              "invalid type: null, expected a string");
    EXPECT_EQ(read_arg<MenuTexts>("7").error().message,
              "invalid type: integer `7`, expected struct MenuTexts");
}

TEST(RequestTypeRead, OnlyTheTypeOfAWholeTextCounts) {
    struct Case {
        const char* text;
        std::optional<std::string> type;
    };
    // The type may follow other members or be the sole element of an array. Text after the closing
    // brace fails the read even though a type was already seen, and so does a repeated type, which
    // read_arg would settle in favour of the last.
    const Case cases[] = {
        {R"({"styleSet":{"a":[1,2]},"type":"newDocument"})", "newDocument"},
        {R"( ["load"] )", "load"},
        {R"({"type":"load"}x)", std::nullopt},
        {R"({"type":5})", std::nullopt},
        {R"({"type":"a","type":"b"})", std::nullopt},
        {R"(["a","b"])", std::nullopt},
        {"not json", std::nullopt},
    };
    for (const Case& c : cases) {
        auto read = json::read_json<RequestType>(c.text);
        EXPECT_EQ(read ? std::optional(read->type) : std::nullopt, c.type) << c.text;
    }
}

TEST(ReportRead, ThreeOptionalTextsOrThreeElements) {
    // Null and missing both read as nullopt, but the array form must have all three elements, so
    // [null] fails.
    EXPECT_EQ(*read_arg<Report>(R"({"ping":"p"})"), (Report{"p", std::nullopt, std::nullopt}));
    EXPECT_EQ(*read_arg<Report>(R"([null,"r",null])"), (Report{std::nullopt, "r", std::nullopt}));
    EXPECT_EQ(read_arg<Report>(R"([null])").error().message,
              "invalid length 1, expected struct Report with 3 elements");
    EXPECT_EQ(read_arg<Report>(R"({"error":1})").error().message,
              "invalid type: integer `1`, expected a string");
}

TEST(ArrayParts, ALongListInPartsThatHoldItsElementsInOrder) {
    struct Case {
        const char* json;
        std::size_t size;
        std::vector<std::string> parts;
    };
    // The size is a length of text at which a part is closed, not a cap. At 3, "1,2" reaches it
    // and the next part starts with 3; at 2, "1" is still short, so 2 joins it and the part runs
    // to three characters. An element longer than the size gets a part to itself. An empty result
    // means the text is not cut: [1,2,3] is seven characters long and just fits 7. In the last
    // case the escaped backslash must not hide the quote that ends the string.
    const Case cases[] = {
        // Short, or not a list: whole.
        {R"([1,2,3])", 7, {}},
        {R"({"a":[1,2,3,4,5,6]})", 4, {}},
        {R"("[1,2,3,4]")", 4, {}},
        {R"([1,2,3,4,5])", 3, {"[1,2]", "[3,4]", "[5]"}},
        {R"([1,2,3,4,5])", 1, {"[1]", "[2]", "[3]", "[4]", "[5]"}},
        // Commas and brackets inside elements and strings do not cut them.
        {R"([{"n":"a,b","v":[1,2]},"c\",]",[3,[4,5]],{}])",
         4,
         {R"([{"n":"a,b","v":[1,2]}])", R"(["c\",]"])", R"([[3,[4,5]]])", R"([{}])"}},
        {R"(["\\",1,2])", 2, {R"(["\\"])", "[1,2]"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(array_parts(c.json, c.size), c.parts) << c.json;
}

} // namespace
} // namespace fennory::shell
