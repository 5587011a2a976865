/*
 * Checks the range, the address and the text, then edits one paragraph in place. The paragraph's
 * inlines and the style sheet are both saved before the first change, since the inverse is built
 * from them at the end. The style is added first, then the text replaced, then the link set on the
 * range the new text really occupies.
 */
#include "handlers/hyperlink.hpp"

#include "handlers/bookmark.hpp"
#include "handlers/comment.hpp"
#include "handlers/style.hpp"
#include "primitives/block_tree.hpp"
#include "primitives/inline_range.hpp"
#include "primitives/text_primitives.hpp"

#include <fennory/text/utf8.hpp>
#include <fennory/text/white_space.hpp>
#include <string>
#include <utility>

namespace fennory::write {
namespace {

constexpr std::string_view hyperlink_style = "Hyperlink";

// The view points into `target`, so it must not outlive the link it was taken from.
std::string_view address_of(const model::LinkTarget& target) {
    if (const auto* url = std::get_if<model::UrlTarget>(&target)) return url->url;
    if (const auto* bookmark = std::get_if<model::BookmarkTarget>(&target)) return bookmark->name;
    return std::get<model::EmailTarget>(target).address;
}

} // namespace

HandlerResult set_hyperlink(DocState& state, std::uint64_t block, std::uint32_t from,
                            std::uint32_t to, const std::optional<model::Hyperlink>& link,
                            const std::optional<std::string>& text, ChangeSet& changes) {
    auto checked = check_text_range(state, block, from, to);
    if (!checked) return refused(std::move(checked.error()));
    // An address of white space alone counts as empty; unlinking passes no link and skips this
    // check.
    if (link && text::trim_white_space(address_of(link->target)).empty())
        return refused(invalid_command("a hyperlink needs an address"));
    // Empty text means "keep the text", so with from == to there is nothing left to link.
    const bool replaces = text && !text->empty();
    if (!replaces && from == to) return refused(invalid_command("nothing to link"));
    if (replaces && text->find_first_of("\r\n") != std::string::npos)
        return refused(invalid_command("text must not contain line feeds"));

    model::Document& document = state.document;
    const std::uint64_t ids[] = {block};
    auto saved = save_paragraph_inlines(state, ids);
    if (!saved) return refused(std::move(saved.error()));
    // Cloned before the style is added: add_styles_restore finds the growth by comparing the sheet
    // with this copy.
    model::StyleSheet old_styles = model::clone_style_sheet(document.styles);
    if (link) ensure_builtin_style(document, hyperlink_style);

    model::Paragraph& paragraph = *find_paragraph(state, block);
    std::uint64_t link_from = from;
    std::uint64_t link_to = to;
    // Replaced text takes the formatting of its first position; a pure insertion has none there
    // and takes that of the position before.
    if (replaces) {
        model::Run run = from < to ? formatting_at_offset(paragraph, from)
                                   : formatting_before_offset(paragraph, from);
        run.text = *text;
        const KeptAnchors kept =
            replace_inlines_keeping_anchors(paragraph, from, to, {std::move(run)});
        // The kept end marks come first, so the link starts behind them. With from 4, an offset of
        // 1 and the text "né", it covers 5 to 7: two scalar values, though three bytes.
        link_from = from + offset_after_end_marks(paragraph.inlines, from, kept.kept);
        link_to = link_from + text::scalar_count(*text);
    }
    // A sheet may already use this id for another kind of style, which a run cannot take; the link
    // is then set without one.
    const model::Style* style = model::find_style(document.styles, hyperlink_style);
    const std::optional<std::string> link_style =
        style && style->kind == model::StyleKind::character ? std::optional<std::string>(style->id)
                                                            : std::nullopt;
    set_run_links(paragraph, link_from, link_to, link, link_style);

    auto inverse = restore_inlines_commands(state, *saved, changes);
    if (!inverse) return inverse;
    return add_styles_restore(document, std::move(*inverse), std::move(old_styles), changes);
}

} // namespace fennory::write
