/*
 * Converts HYPERLINK field instructions into link records and back, and link targets into address
 * text and back. Parsing goes from the trimmed instruction to a list of unescaped arguments, then
 * to address, bookmark and tooltip, and finally to a URL, e-mail or bookmark target. Composing
 * goes the other way and uses the quoting that the argument reader undoes. Input that yields no
 * usable link gives an empty optional, not an error.
 */
#include "fennory/model/fields/hyperlink_targets.hpp"

#include "fennory/text.hpp"
#include "fields/instruction_text.hpp"

#include <vector>

namespace fennory::model {

using fennory::text::equals_ignoring_ascii_case;
using fennory::text::percent_decode;
using fennory::text::percent_encode;
using fennory::text::trim_white_space;

namespace {

constexpr std::string_view mailto = "mailto:";

// The arguments of a HYPERLINK tail; quoted ones may be empty.
std::vector<std::string> hyperlink_arguments(std::string_view tail) {
    std::vector<std::string> arguments;
    // Skipping white space before the test leaves a visible character in front, so both branches
    // consume something and the loop ends.
    for (tail = skip_white_space(tail); !tail.empty(); tail = skip_white_space(tail)) {
        if (tail.front() == '"') {
            QuotedValue value = read_quoted(tail.substr(1));
            arguments.push_back(std::move(value.value));
            tail = value.rest;
            continue;
        }
        std::size_t length = 0;
        const std::size_t end = find_white_space(tail, 0, length);
        arguments.emplace_back(tail.substr(0, end));
        tail.remove_prefix(end);
    }
    return arguments;
}

} // namespace

// Text without the mailto prefix, in either letter case, is kept whole as a URL. Otherwise
// "mailto:ann?cc=x&subject=Hi%20there" gives address "ann" and subject "Hi there"; the other query
// pieces are dropped.
LinkTarget parse_link_target(std::string_view text) {
    if (text.size() < mailto.size() ||
        !equals_ignoring_ascii_case(text.substr(0, mailto.size()), mailto))
        return UrlTarget{std::string(text)};
    const std::string_view rest = text.substr(mailto.size());
    const std::size_t question = rest.find('?');
    EmailTarget target;
    target.address = percent_decode(rest.substr(0, question));
    if (question == std::string_view::npos) return target;
    std::string_view query = rest.substr(question + 1);
    for (;;) {
        const std::size_t amp = query.find('&');
        const std::string_view piece = query.substr(0, amp);
        // The first subject piece ends the search even when it is empty, and an empty one leaves
        // the subject unset.
        if (piece.starts_with("subject=")) {
            std::string subject = percent_decode(piece.substr(8));
            if (!subject.empty()) target.subject = std::move(subject);
            break;
        }
        if (amp == std::string_view::npos) break;
        query.remove_prefix(amp + 1);
    }
    return target;
}

std::string link_target_text(const LinkTarget& target) {
    if (const auto* url = std::get_if<UrlTarget>(&target)) return url->url;
    if (const auto* bookmark = std::get_if<BookmarkTarget>(&target)) return "#" + bookmark->name;
    const auto& email = std::get<EmailTarget>(target);
    std::string text = std::string(mailto) + email.address;
    if (email.subject && !email.subject->empty())
        text += "?subject=" + percent_encode(*email.subject);
    return text;
}

std::optional<Hyperlink> parse_hyperlink_instruction(std::string_view instruction) {
    const std::string_view text = trim_white_space(instruction);
    std::size_t length = 0;
    const std::size_t split = find_white_space(text, 0, length);
    if (!equals_ignoring_ascii_case(text.substr(0, split), "HYPERLINK")) return std::nullopt;
    // With no white space after the keyword, split is the text's size and length is 0, so the tail
    // is empty and the result is nullopt further down.
    const std::vector<std::string> arguments = hyperlink_arguments(text.substr(split + length));
    std::optional<std::string> address;
    std::optional<std::string> bookmark;
    std::optional<std::string> tooltip;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        // Advances the loop's own index, so a switch's value is not examined again as an argument.
        // A switch at the very end gets nullopt.
        const auto next = [&]() -> std::optional<std::string> {
            if (i + 1 == arguments.size()) return std::nullopt;
            return arguments[++i];
        };
        if (argument == "\\l" || argument == "\\L")
            bookmark = next();
        else if (argument == "\\o" || argument == "\\O")
            tooltip = next();
        else if (argument == "\\t" || argument == "\\T")
            next();
        else if (!argument.starts_with('\\') && !address)
            address = argument;
    }
    // Emptiness is judged after the loop, so an empty first address still holds its place:
    // HYPERLINK "" \l "top" becomes a bookmark link to "top".
    for (auto* value : {&address, &bookmark, &tooltip})
        if (*value && (*value)->empty()) value->reset();
    if (!address && !bookmark) return std::nullopt;
    Hyperlink link;
    // An address with a bookmark is joined as a URL without looking for mailto: "a.htm" and "s2"
    // give "a.htm#s2".
    if (address && bookmark)
        link.target = UrlTarget{*address + "#" + *bookmark};
    else if (address)
        link.target = parse_link_target(*address);
    else
        link.target = BookmarkTarget{*bookmark};
    link.tooltip = std::move(tooltip);
    link.field = true;
    return link;
}

std::string compose_hyperlink_instruction(const Hyperlink& link) {
    std::string text = "HYPERLINK ";
    if (const auto* bookmark = std::get_if<BookmarkTarget>(&link.target))
        text += "\\l " + quoted(bookmark->name);
    else
        text += quoted(link_target_text(link.target));
    if (link.tooltip) text += " \\o " + quoted(*link.tooltip);
    return text;
}

// Gives the e-mail address behind a run whose text starts with "@"; a run without a link, or
// linked to another kind of target, gives nullopt.
std::optional<std::string> run_mention_link(const Run& run) {
    if (!run.text.starts_with('@') || !run.link) return std::nullopt;
    const auto* email = std::get_if<EmailTarget>(&(*run.link)->target);
    if (email == nullptr) return std::nullopt;
    return email->address;
}

} // namespace fennory::model
