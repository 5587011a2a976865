/*
 * Reads the XML reply to a PROPFIND and turns it into file and folder entries. parse_multistatus
 * builds the tree and lets MultistatusWalk collect one DavResponse per response element.
 * entries_from_responses then maps each href to a path under the connection's base and fills in
 * name, kind, size and date, the last through parse_http_date. Nothing is kept between calls. A
 * reply that is not well-formed fails as a whole, while a single unusable response or date is
 * merely left out.
 */
#include "fennory/app/connectors/webdav_listing.hpp"

#include "fennory/app/connectors/webdav_paths.hpp"

#include <array>
#include <cstdint>
#include <fennory/ooxml.hpp>
#include <fennory/text.hpp>

namespace fennory::app {
namespace {

// Properties of the propstat block being read. They wait here because the status that decides
// whether they count may come after them.
struct Pending {
    std::optional<std::string> display_name;
    bool collection = false;
    std::optional<double> size;
    std::optional<std::string> last_modified;
    std::optional<std::string> etag;
};

// The text an end tag closes: what stands after the element's last child
// element, comments and references already folded in by the reader.
std::string_view closing_text(const ooxml::XmlElement& element, std::string& buffer) {
    // The buffer belongs to the caller and backs the returned view, so the view holds only until
    // the next call with the same buffer.
    buffer.clear();
    for (const ooxml::XmlNode& child : element.children) {
        if (child.element() != nullptr) {
            // Text before a child element is thrown away: "x<b/>y" yields "y".
            buffer.clear();
        } else {
            buffer.append(*child.text());
        }
    }
    return text::trim_white_space(buffer);
}

bool status_succeeds(std::string_view line) {
    // The second token of "HTTP/1.1 200 OK" begins with "2".
    std::size_t tokens = 0;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() &&
               (line[i] == ' ' || line[i] == '\t' || line[i] == '\n' || line[i] == '\r'))
            ++i;
        if (i == line.size()) break;
        // Only the first digit of the code counts: "HTTP/1.1 404 Not Found" has "404" as its
        // second token and fails. A line with fewer than two tokens fails as well.
        if (++tokens == 2) return line[i] == '2';
        while (i < line.size() &&
               !(line[i] == ' ' || line[i] == '\t' || line[i] == '\n' || line[i] == '\r'))
            ++i;
    }
    return false;
}

// The first value found stays; a later block can fill a gap but not replace anything.
void take(std::optional<std::string>& into, std::optional<std::string>& from) {
    if (!into && from) into = std::move(from);
}

// Walks the tree as the stream of start and end tags it was read from,
// without recursion.
class MultistatusWalk {
public:
    std::vector<DavResponse> run(const ooxml::XmlElement& root) {
        // One open element and the index of the child to visit next. The stack holds the path from
        // the root to the current element, so its depth follows the nesting of the reply without
        // using the call stack.
        struct Frame {
            const ooxml::XmlElement* element;
            std::size_t next_child;
        };
        std::vector<Frame> stack;
        start(root, {});
        stack.push_back({&root, 0});
        while (!stack.empty()) {
            Frame& frame = stack.back();
            const auto& children = frame.element->children;
            // Text nodes are passed over here; closing_text gathers them when the element ends.
            while (frame.next_child < children.size() &&
                   children[frame.next_child].element() == nullptr)
                ++frame.next_child;
            if (frame.next_child < children.size()) {
                const ooxml::XmlElement& child = *children[frame.next_child++].element();
                start(child, frame.element->name);
                // Pushing may move the stack's storage and leave the frame reference dangling, so
                // next_child is advanced before it and the loop starts afresh right after it.
                stack.push_back({&child, 0});
                continue;
            }
            // Taken before the pop, which ends the frame but not the element in the tree. After
            // the pop the parent is on top of the stack.
            const ooxml::XmlElement& element = *frame.element;
            stack.pop_back();
            end(element, stack.empty() ? std::string_view() : stack.back().element->name);
        }
        // Moves the result out, so each walk object serves for one run.
        return std::move(result_);
    }

private:
    void start(const ooxml::XmlElement& element, std::string_view parent) {
        if (element.name == "response") {
            record_.emplace();
        } else if (element.name == "propstat") {
            pending_ = Pending{};
            success_ = true;
        } else if (element.name == "collection" && parent == "resourcetype") {
            pending_.collection = true;
        }
    }

    void end(const ooxml::XmlElement& element, std::string_view parent) {
        const std::string_view name = element.name;
        const std::string_view value = closing_text(element, buffer_);
        if (name == "href" && parent == "response") {
            if (record_) record_->href = std::string(value);
        } else if (name == "status" && parent == "propstat") {
            success_ = status_succeeds(value);
        } else if (parent == "prop" &&
                   (name == "displayname" || name == "getlastmodified" || name == "getetag")) {
            // An empty element leaves the slot unset, so a value from another propstat block can
            // still be taken.
            if (!value.empty()) {
                auto& slot = name == "displayname"       ? pending_.display_name
                             : name == "getlastmodified" ? pending_.last_modified
                                                         : pending_.etag;
                slot = std::string(value);
            }
        } else if (name == "getcontentlength" && parent == "prop") {
            pending_.size = text::read_decimal(value);
        } else if (name == "propstat") {
            // A server may answer with one block for the properties it has and another, with
            // status 404, for those it lacks. Only blocks that succeeded are merged into the
            // record, so the empty elements of the second do no harm.
            if (record_ && success_) {
                record_->collection = record_->collection || pending_.collection;
                take(record_->display_name, pending_.display_name);
                if (!record_->size) record_->size = pending_.size;
                take(record_->last_modified, pending_.last_modified);
                take(record_->etag, pending_.etag);
            }
            pending_ = Pending{};
            success_ = true;
        } else if (name == "response") {
            // A response without an href cannot be placed in the tree and is dropped.
            if (record_ && !record_->href.empty()) result_.push_back(std::move(*record_));
            record_.reset();
        }
    }

    std::vector<DavResponse> result_;
    // Holds a value only between the start and end of a response element; href and propstat data
    // outside one are ignored.
    std::optional<DavResponse> record_;
    Pending pending_;
    // Starts as true for each block, so a propstat without a status element counts as successful.
    bool success_ = true;
    std::string buffer_;
};

constexpr std::array<std::string_view, 12> months = {"jan", "feb", "mar", "apr", "may", "jun",
                                                     "jul", "aug", "sep", "oct", "nov", "dec"};

// Days from 1970-01-01 to the first of the month (proleptic Gregorian).
std::int64_t days_from_civil(std::int64_t year, unsigned month) {
    // The year is counted from March, which puts the leap day at its very end; January and
    // February therefore belong to the year before.
    year -= month <= 2 ? 1 : 0;
    // Eras are 400 years long. The adjustment makes the division round down for negative years
    // too, so year_of_era stays within 0 to 399.
    const std::int64_t era = (year >= 0 ? year : year - 399) / 400;
    const auto year_of_era = static_cast<std::uint64_t>(year - era * 400);
    // Days from 1 March to the first of the month: 0 for March, (153 + 2) / 5 = 31 for April, 306
    // for January.
    const std::uint64_t day_of_year = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5;
    const std::uint64_t day_of_era =
        year_of_era * 365 + year_of_era / 4 - year_of_era / 100 + day_of_year;
    // An era has 146097 days, and 719468 days lie between 1 March of year 0 and 1970-01-01. For
    // January 1970 the year becomes 1969, era 4, year_of_era 369 and day_of_era 135080: 584388 +
    // 135080 - 719468 = 0.
    return era * 146097 + static_cast<std::int64_t>(day_of_era) - 719468;
}

} // namespace

std::expected<std::vector<DavResponse>, ConnectorError> parse_multistatus(std::string_view reply) {
    // An empty body holds no response.
    if (text::trim_white_space(reply).empty()) return std::vector<DavResponse>();
    auto tree = ooxml::parse_xml_part(reply, "PROPFIND reply");
    if (!tree) {
        // An XML error has its own, more exact text; other kinds of failure use the general one.
        const auto* xml = std::get_if<ooxml::PackageError::Xml>(&tree.error().kind);
        return std::unexpected(ConnectorError{.kind = ConnectorErrorKind::invalid,
                                              .status = {},
                                              .message = "bad PROPFIND reply: " +
                                                         (xml ? xml->error : tree.error().text())});
    }
    return MultistatusWalk{}.run(*tree);
}

std::vector<ConnectorEntry> entries_from_responses(const std::vector<DavResponse>& responses,
                                                   std::string_view base_path,
                                                   const std::optional<std::string>& self_path) {
    std::vector<ConnectorEntry> entries;
    entries.reserve(responses.size());
    for (const DavResponse& response : responses) {
        auto path = relative_path_of_href(response.href, base_path);
        // Skips responses that do not lie under the base path, and the listed folder itself when
        // self_path is given.
        if (!path || (self_path && *path == *self_path)) continue;
        ConnectorEntry entry;
        const std::size_t slash = path->rfind('/');
        // The last path segment is the name: "/docs/a.txt" gives "a.txt". Only the root "/" or
        // another path ending in a slash leaves it empty, and then the display name stands in.
        entry.name = path->substr(slash + 1);
        if (entry.name.empty()) entry.name = response.display_name.value_or("");
        entry.kind = response.collection ? ConnectorEntryKind::folder : ConnectorEntryKind::file;
        // A size reported for a folder is left out.
        if (!response.collection) entry.size = response.size;
        if (response.last_modified) entry.modified = parse_http_date(*response.last_modified);
        entry.etag = response.etag;
        entry.path = std::move(*path);
        entries.push_back(std::move(entry));
    }
    return entries;
}

// Returns milliseconds since 1970-01-01 UTC, or nothing if the text does not fit. "Sun, 06 Nov
// 1994 08:49:37 GMT" is day 9075 plus 31777 seconds, so 784111777000.
std::optional<double> parse_http_date(std::string_view text) {
    std::array<std::string_view, 6> tokens;
    std::size_t count = 0;
    std::size_t token_start = std::string_view::npos;
    // Runs one step past the last character, so that a token reaching the end of the text is
    // closed as well.
    for (std::size_t i = 0; i <= text.size();) {
        // The length of the white-space character at i, 0 for anything else.
        std::size_t space = 0;
        if (i < text.size()) {
            char32_t c = 0;
            const auto* begin = reinterpret_cast<const unsigned char*>(text.data());
            const std::size_t length = text::decode_utf8(begin + i, begin + text.size(), c);
            if (length > 0 && text::is_white_space(c)) space = length;
        }
        if (i == text.size() || space > 0) {
            if (token_start != std::string_view::npos) {
                // A seventh token means this is not a date of the expected form.
                if (count == tokens.size()) return std::nullopt;
                tokens[count++] = text.substr(token_start, i - token_start);
                token_start = std::string_view::npos;
            }
            if (i == text.size()) break;
            i += space;
        } else {
            if (token_start == std::string_view::npos) token_start = i;
            ++i;
        }
    }
    if (count != 5 && count != 6) return std::nullopt;
    // The weekday may be missing. With six tokens the day of the month is at index 1, with five at
    // index 0; the weekday's text is not checked.
    const std::size_t first = count - 5;
    const std::string_view zone = tokens[first + 4];
    // Only names for zero offset are taken, in exactly this spelling, because no offset is applied
    // to the result.
    if (zone != "GMT" && zone != "UTC" && zone != "+0000") return std::nullopt;
    const auto day = text::read_decimal_integer<std::int64_t>(tokens[first]);
    if (!day || *day < 1 || *day > 31) return std::nullopt;
    const std::string_view month_text = tokens[first + 1];
    unsigned month = 0;
    for (unsigned m = 0; m < months.size(); ++m) {
        if (month_text.size() == 3 && text::equals_ignoring_ascii_case(month_text, months[m]))
            month = m + 1;
    }
    if (month == 0) return std::nullopt;
    const auto year = text::read_decimal_integer<std::int64_t>(tokens[first + 2]);
    // Years this far out do not fit the day arithmetic; no server sends them.
    if (!year || *year < -1'000'000'000 || *year > 1'000'000'000) return std::nullopt;
    std::array<double, 3> clock{};
    std::string_view time = tokens[first + 3];
    for (std::size_t part = 0; part < 3; ++part) {
        const std::size_t colon = time.find(':');
        // The first two parts must be followed by a colon and the third must not, so both "08:49"
        // and "08:49:37:00" are refused.
        if ((part < 2) != (colon != std::string_view::npos)) return std::nullopt;
        const auto value = text::read_decimal_integer<std::int64_t>(time.substr(0, colon));
        if (!value) return std::nullopt;
        clock[part] = static_cast<double>(*value);
        time = colon == std::string_view::npos ? std::string_view() : time.substr(colon + 1);
    }
    // The day of the month counts from 1, hence the subtraction: the first adds no days.
    const double days = static_cast<double>(days_from_civil(*year, month) + (*day - 1));
    return (days * 86400.0 + clock[0] * 3600.0 + clock[1] * 60.0 + clock[2]) * 1000.0;
}

} // namespace fennory::app
