/*
 * Checks date texts and converts measures, hex numbers and flags from attribute text, with no
 * state kept between calls. The two date checks share small helpers that each test one fixed
 * position and report failure as 0, -1 or false, so a later helper runs only once the earlier part
 * is known to be well formed. The number parsers trim first, then answer with an empty optional
 * rather than an error. The branch chooser for alternate content returns a pointer into the
 * caller's tree and owns nothing.
 */
#include "codecs/values.hpp"

#include "fennory/docx/writer.hpp"

#include <algorithm>
#include <cmath>
#include <fennory/text.hpp>

namespace fennory::docx {
namespace {

// Gives `count` when that many digits stand at `at`, else 0, so callers use it as a flag. The
// length test comes first and keeps the indexing in range.
std::size_t digits(std::string_view text, std::size_t at, std::size_t count) {
    if (at + count > text.size()) return 0;
    for (std::size_t i = at; i < at + count; ++i)
        if (!text::is_ascii_digit(text[i])) return 0;
    return count;
}

// The two digits at `at` as a number no larger than `most`, or -1.
int two_digits(std::string_view text, std::size_t at, int most) {
    if (!digits(text, at, 2)) return -1;
    const int value = (text[at] - '0') * 10 + (text[at + 1] - '0');
    return value <= most ? value : -1;
}

// "YYYY-MM" at the start: the month 1 to 12, or -1.
int year_and_month(std::string_view text) {
    if (!digits(text, 0, 4) || text.size() < 7 || text[4] != '-') return -1;
    const int month = two_digits(text, 5, 12);
    return month >= 1 ? month : -1;
}

// "YYYY-MM-DD" at the start with a day its month has.
bool calendar_date(std::string_view text) {
    const int month = year_and_month(text);
    if (month < 0 || text.size() < 10 || text[7] != '-') return false;
    // year_and_month has already proved these four characters to be digits, so neither call can
    // give -1 here.
    const int year = two_digits(text, 0, 99) * 100 + two_digits(text, 2, 99);
    const bool leap = year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
    constexpr int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // The month's length is the upper limit: for "2023-02-29" it is 28, so two_digits gives -1,
    // while in 2024 it is 29 and the day passes. Day "00" reads as 0 and fails the test below.
    const int day = two_digits(text, 8, days[month - 1] + (month == 2 && leap ? 1 : 0));
    return day >= 1;
}

// "YYYY-MM-DDThh:mm" at the start, each field in its range; gives the end
// of the time, or 0.
std::size_t date_and_minutes(std::string_view text) {
    if (!calendar_date(text) || text.size() < 16 || text[10] != 'T' ||
        two_digits(text, 11, 23) < 0 || text[13] != ':' || two_digits(text, 14, 59) < 0)
        return 0;
    return 16;
}

// ":ss" with an optional fraction at `at`; gives the end, or 0.
std::size_t seconds(std::string_view text, std::size_t at) {
    if (at + 3 > text.size() || text[at] != ':' || two_digits(text, at + 1, 59) < 0) return 0;
    at += 3;
    if (at < text.size() && text[at] == '.') {
        const std::size_t start = ++at;
        while (at < text.size() && text::is_ascii_digit(text[at]))
            ++at;
        // A point needs at least one digit after it; the number of digits is not limited.
        if (at == start) return 0;
    }
    return at;
}

// `rest` must be the zone and nothing more, so trailing characters fail here for both date checks.
bool zone(std::string_view rest, bool optional) {
    if (rest.empty()) return optional;
    if (rest == "Z") return true;
    return rest.size() == 6 && (rest[0] == '+' || rest[0] == '-') && two_digits(rest, 1, 14) >= 0 &&
           rest[3] == ':' && two_digits(rest, 4, 59) >= 0;
}

} // namespace

bool is_date_time_text(std::string_view text) {
    if (date_and_minutes(text) == 0) return false;
    // Seconds are required in this form: "2024-05-01T10:00Z" has no colon at 16 and fails.
    const std::size_t end = seconds(text, 16);
    return end != 0 && zone(text.substr(end), true);
}

bool is_w3cdtf_text(std::string_view text) {
    // The length alone picks the three date-only forms; any other length must be a date with a
    // time.
    if (text.size() == 4) return digits(text, 0, 4) != 0;
    if (text.size() == 7) return year_and_month(text) >= 0;
    if (text.size() == 10) return calendar_date(text);
    if (date_and_minutes(text) == 0) return false;
    std::size_t end = 16;
    // Seconds may be left out: in "2024-05-01T10:00Z" `end` stays 16 and the zone starts there.
    // Unlike in is_date_time_text, the zone is required.
    if (end < text.size() && text[end] == ':') end = seconds(text, 16);
    return end != 0 && zone(text.substr(end), false);
}

std::optional<std::int32_t> parse_twips_measure(std::string_view text) {
    text = text::trim_white_space(text);
    struct Unit {
        std::string_view suffix;
        double twips;
    };
    // Twips in one unit, from 1440 to the inch: 1440 / 25.4 gives the mm factor, so "2.54cm" comes
    // to 1440.
    constexpr Unit units[] = {{"mm", 56.69291338582678},
                              {"cm", 566.9291338582677},
                              {"in", 1440.0},
                              {"pt", 20.0},
                              {"pc", 240.0},
                              {"pi", 240.0}};
    double scale = 1.0;
    for (const Unit& unit : units) {
        if (text.ends_with(unit.suffix)) {
            text = text::trim_white_space(text.substr(0, text.size() - unit.suffix.size()));
            scale = unit.twips;
            break;
        }
    }
    const auto number = text::read_decimal(text);
    if (!number) return std::nullopt;
    const double twips = std::round(*number * scale);
    // Casting a double outside the integer's range is undefined, so both tests must stand before
    // the cast.
    if (!std::isfinite(twips) || std::abs(twips) > 2147483647.0) return std::nullopt;
    return static_cast<std::int32_t>(twips);
}

std::optional<std::int32_t> twips_attribute(const ooxml::XmlElement& element,
                                            std::string_view name) {
    const auto value = ooxml::xml_attribute(element, name);
    return value ? parse_twips_measure(*value) : std::nullopt;
}

std::int32_t eighth_points_to_twips(std::uint32_t eighths) {
    const std::uint64_t five = std::uint64_t{eighths} * 5;
    // five - five / 2 halves upwards: 3 eighths give 15 - 7 = 8 for 7.5. The 64-bit product cannot
    // overflow, and the cap makes the cast fit.
    return static_cast<std::int32_t>(std::min<std::uint64_t>(five - five / 2, 2147483647));
}

std::uint32_t twips_to_eighth_points(std::int32_t twips) {
    if (twips <= 0) return 0;
    // Adding 2 before dividing by 5 rounds to nearest: 8 twips give 18 / 5 = 3, which undoes the
    // conversion of 3 eighths to 8.
    return static_cast<std::uint32_t>((std::uint64_t{static_cast<std::uint32_t>(twips)} * 2 + 2) /
                                      5);
}

std::optional<std::uint32_t> parse_hex_u32(std::string_view text) {
    text = text::trim_white_space(text);
    if (text.starts_with('+')) text.remove_prefix(1);
    if (text.empty()) return std::nullopt;
    std::uint64_t value = 0;
    for (const char c : text) {
        const int digit = text::hex_digit_value(c);
        if (digit < 0) return std::nullopt;
        value = value * 16 + static_cast<std::uint64_t>(digit);
        // Tested after each digit, so the value is below 2^32 before the next multiplication and a
        // text of any length cannot overflow 64 bits.
        if (value > 0xFFFFFFFFu) return std::nullopt;
    }
    return static_cast<std::uint32_t>(value);
}

std::optional<std::uint8_t> parse_hex_byte(std::string_view text) {
    const auto value = parse_hex_u32(text);
    if (!value || *value > 0xFF) return std::nullopt;
    return static_cast<std::uint8_t>(*value);
}

std::string upper_hex(std::uint32_t value, std::size_t digits) {
    static constexpr char hex_digits[] = "0123456789ABCDEF";
    std::string text(digits, '0');
    // Fills from the right, so higher digits that do not fit are dropped: 0x1A2B with 2 digits
    // gives "2B".
    for (std::size_t i = digits; i > 0; --i) {
        text[i - 1] = hex_digits[value & 0xF];
        value >>= 4;
    }
    return text;
}

bool read_on_off_val(const ooxml::XmlElement& element) {
    const auto val = ooxml::xml_val_attribute(element);
    // An empty optional compares unequal to false, so text that parse_on_off does not recognise
    // counts as on.
    return !val || ooxml::parse_on_off(*val) != false;
}

const ooxml::XmlElement* alternate_content_branch(const ooxml::XmlElement& alternate) {
    // Prefixes as Word writes them: the reader matches names without
    // namespaces, so a Choice is judged by the prefixes it requires.
    static constexpr std::string_view understood[] = {"w14", "w15", "wp14", "wps",
                                                      "wpg", "wpc", "a14"};
    // A Choice that requires nothing is read.
    const auto is_understood = [](std::string_view requires_list) {
        while (!requires_list.empty()) {
            const std::size_t space = requires_list.find_first_of(" \t\r\n");
            const std::string_view prefix = requires_list.substr(0, space);
            requires_list = space == std::string_view::npos ? std::string_view()
                                                            : requires_list.substr(space + 1);
            if (prefix.empty()) continue;
            // One unknown prefix rules out the whole Choice, even when the others are known.
            if (std::ranges::find(understood, prefix) == std::end(understood)) return false;
        }
        return true;
    };
    const ooxml::XmlElement* fallback = nullptr;
    for (const auto& node : alternate.children) {
        const auto* child = node.element();
        if (child == nullptr) continue;
        if (child->name == "Choice" &&
            is_understood(ooxml::xml_attribute(*child, "Requires").value_or("")))
            return child;
        // Only remembered, not returned at once, since an understood Choice may still follow it.
        if (child->name == "Fallback" && fallback == nullptr) fallback = child;
    }
    return fallback;
}

} // namespace fennory::docx
