/*
 * Parses the line-based preset definitions into a map from name to geometry and answers lookups
 * from one table built on first use. A line starting with '@' opens a record, and the lines after
 * it add to that record until the next '@' or the end of the text stores it. The first token of a
 * line selects what it adds, and path commands attach to the path opened last.
 */
#include "fennory/core/preset_geometry.hpp"

#include "fennory/text.hpp"
#include "generated/preset_text.hpp"
#include "preset_parser.hpp"

namespace fennory::core {
namespace {

bool is_blank(char c) {
    return c == ' ' || c == '\t' || c == '\v' || c == '\f' || c == '\r';
}

std::vector<std::string_view> split_tokens(std::string_view line) {
    std::vector<std::string_view> tokens;
    std::size_t at = 0;
    while (at < line.size()) {
        while (at < line.size() && is_blank(line[at]))
            ++at;
        const std::size_t start = at;
        while (at < line.size() && !is_blank(line[at]))
            ++at;
        if (at > start) tokens.push_back(line.substr(start, at - start));
    }
    return tokens;
}

// Fills a missing token with "-", the same mark that handle evaluation reads as no adjust value or
// no bound, so a short line needs no padding.
std::string_view token_or_absent(const std::vector<std::string_view>& tokens, std::size_t index) {
    return index < tokens.size() ? tokens[index] : std::string_view("-");
}

class PresetParser {
public:
    explicit PresetParser(PresetGeometryMap& map) : map_(map) {}

    void line(std::string_view line) {
        if (line.starts_with('@')) {
            // The finished record must be stored before its name and contents are replaced.
            store();
            name_ = line.substr(1);
            current_ = PresetGeometry{};
            return;
        }
        const std::vector<std::string_view> tokens = split_tokens(line);
        if (tokens.empty()) return;
        const std::string_view kind = tokens[0];
        const auto at = [&](std::size_t i) { return token_or_absent(tokens, i); };
        if (kind == "v") {
            current_.adjust_defaults.push_back(
                {at(1), fennory::text::read_decimal_integer(at(2)).value_or(0)});
        } else if (kind == "g") {
            Guide guide{at(1), {}};
            if (tokens.size() > 2) guide.formula.assign(tokens.begin() + 2, tokens.end());
            current_.guides.push_back(std::move(guide));
        } else if (kind == "h" || kind == "p") {
            // Tokens 1 to 3 and 4 to 6 describe the two adjust references, and 7 and 8 the
            // position. A "p" line differs from an "h" line only in the polar flag.
            current_.handles.push_back(PresetHandle{
                kind == "p", {at(1), at(2), at(3)}, {at(4), at(5), at(6)}, at(7), at(8)});
        } else if (kind == "c") {
            current_.connection_sites.push_back({at(1), at(2), at(3)});
        } else if (kind == "r") {
            current_.text_rect = TextRect{at(1), at(2), at(3), at(4)};
        } else if (kind == "P") {
            // A size that is missing or unreadable becomes 0, which path evaluation takes as no
            // scaling.
            current_.paths.push_back(PresetPath{fennory::text::read_decimal(at(1)).value_or(0),
                                                fennory::text::read_decimal(at(2)).value_or(0),
                                                at(3),
                                                at(4) == "1",
                                                {}});
        } else if (!current_.paths.empty()) {
            // Other kinds are path commands and keep only their first letter. Case matters: "C" is
            // a curve here, while "c" above adds a connection site. Commands before the first "P"
            // line are ignored.
            current_.paths.back().commands.push_back(
                PathCommand{kind.front(), {tokens.begin() + 1, tokens.end()}});
        }
    }

    void store() {
        // The name test skips lines that come before the first '@'. A repeated name replaces the
        // earlier record.
        if (!name_.empty()) map_.insert_or_assign(name_, std::move(current_));
        name_ = {};
    }

private:
    PresetGeometryMap& map_;
    std::string_view name_;
    PresetGeometry current_;
};

} // namespace

PresetGeometryMap parse_preset_text(std::string_view text) {
    PresetGeometryMap map;
    PresetParser parser(map);
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        // An '@' line uses the rest of the line as the name, so a carriage return left here would
        // become part of the key.
        if (line.ends_with('\r')) line.remove_suffix(1);
        parser.line(line);
        if (end == std::string_view::npos) break;
        text.remove_prefix(end + 1);
    }
    // No '@' follows the last record, so it has to be stored explicitly.
    parser.store();
    return map;
}

const PresetGeometryMap& load_preset_geometries() {
    // The table lives until the program ends, so pointers returned by preset_geometry stay valid
    // after the call.
    static const PresetGeometryMap map = parse_preset_text(preset_definitions());
    return map;
}

const PresetGeometry* preset_geometry(std::string_view name) {
    const PresetGeometryMap& map = load_preset_geometries();
    const auto found = map.find(name);
    return found == map.end() ? nullptr : &found->second;
}

} // namespace fennory::core
