/*
 * Reads and edits a paragraph's inline list by offsets, where a run is as wide as its number of
 * characters. Edits first cut the runs that straddle the range's two ends, so that the range
 * becomes a whole stretch of list items, which is then replaced or changed run by run. Reads leave
 * the paragraph alone and copy slices of runs instead. The formatting lookups return a run without
 * text, ready to take new text at a position.
 */
#include "primitives/text_primitives.hpp"

#include <algorithm>
#include <fennory/text/utf8.hpp>
#include <iterator>
#include <utility>

namespace fennory::write {
namespace {

using model::Inline;
using model::Paragraph;
using model::Run;

// Both halves of a cut run and each slice start from this, so they keep the properties, style and
// link of the run they come from.
Run without_text(const Run& run) {
    return Run{.props = run.props, .text = {}, .style = run.style, .link = run.link};
}

// The inline holding the character at `offset`: the first whose end lies
// beyond it.
const Inline* inline_at(const std::vector<Inline>& inlines, std::uint64_t offset) {
    // An empty run adds nothing to the end and so is never the one returned; an offset at or past
    // the paragraph's length gives null.
    std::uint64_t end = 0;
    for (const auto& item : inlines) {
        end += model::inline_width(item);
        if (end > offset) return &item;
    }
    return nullptr;
}

// The part of a run between two of its character positions.
Run run_slice(const Run& run, std::size_t from, std::size_t to) {
    // Positions count characters while the text is UTF-8, so both are turned into byte offsets
    // before the text is cut.
    const std::size_t begin = text::scalar_offset(run.text, from);
    const std::size_t end = text::scalar_offset(run.text, to);
    Run slice = without_text(run);
    slice.text = run.text.substr(begin, end - begin);
    return slice;
}

// The cuts stay in the list afterwards, as neighbouring runs. The step may change a run but must
// not add or remove inlines, since i and j are list positions taken beforehand.
template <class F>
void for_runs_in_range(Paragraph& paragraph, std::uint64_t from, std::uint64_t to, F&& step) {
    const std::size_t i = split_inlines_at(paragraph.inlines, from);
    const std::size_t j = split_inlines_at(paragraph.inlines, to);
    for (std::size_t k = i; k < j; ++k)
        if (auto* run = std::get_if<Run>(&paragraph.inlines[k])) step(*run);
}

} // namespace

std::string paragraph_text(const Paragraph& paragraph) {
    std::string out;
    model::append_paragraph_text(paragraph, out);
    return out;
}

// Returns the list index at which the offset begins, cutting a run when needed; an offset past the
// end gives the list's size. An empty run sitting at the offset falls to the right of the cut.
std::size_t split_inlines_at(std::vector<Inline>& inlines, std::uint64_t offset) {
    std::uint64_t pos = 0;
    for (std::size_t i = 0; i < inlines.size(); ++i) {
        if (pos == offset) return i;
        const std::uint64_t width = model::inline_width(inlines[i]);
        if (offset < pos + width) {
            // Only a run is wider than one, so the inline straddling the
            // offset is a run cut after `offset - pos` characters.
            auto& run = std::get<Run>(inlines[i]);
            // A byte position: in "héllo" an offset of 2 cuts after 3 bytes, as the é takes two.
            const std::size_t cut = text::scalar_offset(run.text, offset - pos);
            Run tail = without_text(run);
            tail.text = run.text.substr(cut);
            run.text.resize(cut);
            // Comes last because the insertion may move the list's storage, which would leave the
            // reference to the run dangling.
            inlines.insert(inlines.begin() + static_cast<std::ptrdiff_t>(i + 1), std::move(tail));
            return i + 1;
        }
        pos += width;
    }
    return inlines.size();
}

// Needs start <= end. With the single run "hello" and 1..3, the first cut gives "h", "ello" and i
// = 1, the second "h", "el", "lo" and j = 2, so "el" is removed.
std::vector<Inline> splice_inlines(Paragraph& paragraph, std::uint64_t start, std::uint64_t end,
                                   std::vector<Inline> replacement) {
    auto& inlines = paragraph.inlines;
    const std::size_t i = split_inlines_at(inlines, start);
    // Cut after the start, so that j already counts the inline the first cut may have added; this
    // cut inserts nothing before i.
    const std::size_t j = split_inlines_at(inlines, end);
    // The whole list, as an undo of a replacement takes: the lists swap, and
    // no inline moves into a list allocated for them.
    if (i == 0 && j == inlines.size()) return std::exchange(inlines, std::move(replacement));
    const auto first = inlines.begin() + static_cast<std::ptrdiff_t>(i);
    const auto last = inlines.begin() + static_cast<std::ptrdiff_t>(j);
    std::vector<Inline> removed(std::make_move_iterator(first), std::make_move_iterator(last));
    const auto at = inlines.erase(first, last);
    inlines.insert(at, std::make_move_iterator(replacement.begin()),
                   std::make_move_iterator(replacement.end()));
    return removed;
}

// Takes the same items a splice of the range would remove, but through slices, so the paragraph
// keeps its runs uncut.
std::vector<Inline> copy_inline_range(const Paragraph& paragraph, std::uint64_t start,
                                      std::uint64_t end) {
    std::vector<Inline> out;
    if (start >= end) return out;
    std::uint64_t pos = 0;
    for (const auto& item : paragraph.inlines) {
        const std::uint64_t width = model::inline_width(item);
        const std::uint64_t s = pos;
        const std::uint64_t e = pos + width;
        pos = e;
        if (s >= end) break;
        if (s < start) {
            if (e <= start) continue;
            const auto& run = std::get<Run>(item);
            // The run begins before the range and may also reach past it, hence the min: for
            // "hello" and 1..3 it copies characters 1 to 3, "el".
            out.push_back(run_slice(run, start - s, std::min(e, end) - s));
        } else if (e <= end) {
            out.push_back(item);
        } else {
            out.push_back(run_slice(std::get<Run>(item), 0, end - s));
        }
    }
    return out;
}

// Prefers the character after the position; at the paragraph's end, or before something that is
// not a run, the text before it decides.
Run formatting_at_offset(const Paragraph& paragraph, std::uint64_t offset) {
    if (const Inline* item = inline_at(paragraph.inlines, offset))
        if (const auto* run = std::get_if<Run>(item)) return without_text(*run);
    return formatting_before_offset(paragraph, offset);
}

// The last run with text that starts before the offset decides, so marks and other inlines in
// between are passed over.
Run formatting_before_offset(const Paragraph& paragraph, std::uint64_t offset) {
    const Run* source = nullptr;
    if (offset > 0) {
        std::uint64_t start = 0;
        for (const auto& item : paragraph.inlines) {
            if (start >= offset) break;
            if (const auto* run = std::get_if<Run>(&item); run && !run->text.empty()) source = run;
            start += model::inline_width(item);
        }
    }
    // At offset 0, or with no text before it, the first run serves even if it is empty, so an
    // empty paragraph keeps its formatting. Without a run the result is a default one.
    if (!source)
        for (const auto& item : paragraph.inlines)
            if (const auto* run = std::get_if<Run>(&item)) {
                source = run;
                break;
            }
    if (!source) return Run{};
    Run result = without_text(*source);
    if (result.link) {
        const Inline* next = inline_at(paragraph.inlines, offset);
        const auto* next_run = next ? std::get_if<Run>(next) : nullptr;
        // Text typed after a link continues its look but not the link,
        // unless the position lies inside the same link.
        if (!next_run || next_run->link != result.link) {
            result.link.reset();
            if (result.style == "Hyperlink") result.style.reset();
        }
    }
    return result;
}

model::RunProperties run_properties_before_offset(const Paragraph& paragraph,
                                                  std::uint64_t offset) {
    return formatting_before_offset(paragraph, offset).props;
}

// Returns a count, not an offset. In "ab", comment end, bookmark end, "c", offset 2 gives 2, or 1
// when max is 1; a start mark or a run at that point ends the count.
std::size_t offset_after_end_marks(const std::vector<Inline>& inlines, std::uint64_t offset,
                                   std::size_t max) {
    std::size_t count = 0;
    std::uint64_t start = 0;
    for (const auto& item : inlines) {
        const std::uint64_t width = model::inline_width(item);
        // A character straddling the offset follows it: no mark does.
        if (start < offset && start + width > offset) break;
        if (start >= offset) {
            const bool end_mark = std::holds_alternative<model::CommentEnd>(item) ||
                                  std::holds_alternative<model::BookmarkEnd>(item);
            if (!end_mark || count >= max) break;
            ++count;
        }
        start += width;
    }
    return count;
}

void apply_run_props_range(Paragraph& paragraph, std::uint64_t from, std::uint64_t to,
                           const model::RunProperties& patch, const ToggleMask& clear) {
    for_runs_in_range(paragraph, from, to, [&](Run& run) {
        model::overlay_run_properties(run.props, patch);
        // Runs after the overlay, so a toggle that is both patched and cleared ends up unset.
        for (std::size_t t = 0; t < run_toggles.size(); ++t)
            if (clear[t]) (run.props.*run_toggles[t]).reset();
    });
}

void format_run_range(Paragraph& paragraph, std::uint64_t from, std::uint64_t to,
                      const model::RunProperties& patch, const std::optional<std::string>& style) {
    for_runs_in_range(paragraph, from, to, [&](Run& run) {
        model::overlay_run_properties(run.props, patch);
        // An automatic highlight in the patch means none: the overlay replaces the old colour and
        // this then removes the property.
        if (run.props.highlight && std::holds_alternative<model::AutoColor>(*run.props.highlight))
            run.props.highlight.reset();
        // No style leaves each run's style alone, whereas set_run_style_range removes it in that
        // case.
        if (style) run.style = style;
    });
}

void set_run_links(Paragraph& paragraph, std::uint64_t from, std::uint64_t to,
                   const std::optional<model::Hyperlink>& link,
                   const std::optional<std::string>& style) {
    for_runs_in_range(paragraph, from, to, [&](Run& run) {
        if (link) {
            run.link = link;
            // A run that has a style of its own keeps it under the link.
            if (!run.style) run.style = style;
        } else {
            run.link.reset();
            // Only the link style goes with the link; another character style stays.
            if (run.style == "Hyperlink") run.style.reset();
        }
    });
}

void set_run_style_range(Paragraph& paragraph, std::uint64_t from, std::uint64_t to,
                         const std::optional<std::string>& style) {
    for_runs_in_range(paragraph, from, to, [&](Run& run) { run.style = style; });
}

// Links stay, since they are not part of the formatting cleared here.
void clear_run_formatting_range(Paragraph& paragraph, std::uint64_t from, std::uint64_t to) {
    for_runs_in_range(paragraph, from, to, [](Run& run) {
        run.props = {};
        run.style.reset();
    });
}

void normalize_paragraph(Paragraph& paragraph) {
    model::normalize_runs(paragraph.inlines);
}

// The same four kinds that the anchor-keeping replacement pairs up by id.
bool is_anchor_mark(const Inline& item) {
    return std::holds_alternative<model::CommentStart>(item) ||
           std::holds_alternative<model::CommentEnd>(item) ||
           std::holds_alternative<model::BookmarkStart>(item) ||
           std::holds_alternative<model::BookmarkEnd>(item);
}

} // namespace fennory::write
