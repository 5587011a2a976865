/*
 * Splits instruction text into tokens and reads and writes its quoted values, for the field
 * parsers to build on. The scanning functions return views into the caller's text, so that text
 * must outlive the results.
 */
#include "fields/instruction_text.hpp"

#include "unicode_case.hpp"

namespace fennory::model {

std::string_view skip_white_space(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size()) {
        const std::size_t length = white_space_length(text, i);
        if (length == 0) break;
        i += length;
    }
    return text.substr(i);
}

std::size_t find_white_space(std::string_view text, std::size_t from, std::size_t& length) {
    for (std::size_t i = from; i < text.size(); ++i) {
        length = white_space_length(text, i);
        if (length > 0) return i;
    }
    // Needed when the loop does not run at all, as the caller's old length would otherwise remain.
    length = 0;
    return text.size();
}

std::vector<std::string_view> split_tokens(std::string_view text) {
    std::vector<std::string_view> tokens;
    for (text = skip_white_space(text); !text.empty(); text = skip_white_space(text)) {
        std::size_t length = 0;
        const std::size_t end = find_white_space(text, 0, length);
        tokens.push_back(text.substr(0, end));
        text.remove_prefix(end);
    }
    return tokens;
}

QuotedValue read_quoted(std::string_view text) {
    QuotedValue result;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        // A backslash before another character stays: a\"b reads as a"b, while C:\dir is
        // unchanged.
        if (c == '\\' && i + 1 < text.size() && (text[i + 1] == '"' || text[i + 1] == '\\')) {
            result.value += text[++i];
        } else if (c == '"') {
            result.rest = text.substr(i + 1);
            result.closed = true;
            return result;
        } else {
            result.value += c;
        }
    }
    // Without a closing mark, the value is everything read, rest is empty and closed stays false.
    return result;
}

std::string quoted(std::string_view value) {
    std::string out = "\"";
    for (const char c : value) {
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    out += '"';
    return out;
}

std::string argument_text(std::string_view value) {
    std::size_t length = 0;
    // An empty value counts as bare and comes back as empty text, without quotation marks.
    const bool bare = find_white_space(value, 0, length) == value.size() &&
                      value.find('"') == std::string_view::npos &&
                      (value.empty() || value.front() != '\\');
    return bare ? std::string(value) : quoted(value);
}

} // namespace fennory::model
