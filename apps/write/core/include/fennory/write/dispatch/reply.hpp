#pragma once

// The replies of the "dispatch" protocol and their JSON.
//
// A response is {"ok":reply} or {"err":{"code":..,"message":..}}; a reply is
// an object whose first member "type" names it, then its members in the
// order declared here. Everything is compact JSON written in one pass into
// one growing text. Members that a reply always carries are written as null
// when absent (the page checks for them); those the page treats as "not
// changed" are left out. None of the writers can fail: a number without a
// JSON form (NaN, the infinities) is written as null.

#include "fennory/write/dispatch/edit_session.hpp"

#include <cstdint>
#include <expected>
#include <fennory/core.hpp>
#include <fennory/docx.hpp>
#include <fennory/model.hpp>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace fennory::dispatch {

struct PatchReply {
    static constexpr std::string_view type = "patch";
    PatchEnvelope envelope{};
};
// The typeface of each slot of the theme's font scheme that names one. The
// theme is kept with what the file held beside the model and written back
// as it was, so the page learns its fonts from the replies that show the
// document.
struct ThemeFonts {
    std::optional<std::string> majorLatin{};
    std::optional<std::string> minorLatin{};
    std::optional<std::string> majorEastAsian{};
    std::optional<std::string> minorEastAsian{};
    std::optional<std::string> majorComplexScript{};
    std::optional<std::string> minorComplexScript{};
};
// Those of the session's document; none without a theme of its own.
std::optional<ThemeFonts> theme_fonts(const write::DocState& state);

// The colour of each slot of the theme's colour scheme, as six hex digits,
// learned by the page as the fonts are: a theme colour is drawn in the
// document's own, not the built-in theme's.
struct ThemeColors {
    std::string dark1{};
    std::string light1{};
    std::string dark2{};
    std::string light2{};
    std::string accent1{};
    std::string accent2{};
    std::string accent3{};
    std::string accent4{};
    std::string accent5{};
    std::string accent6{};
    std::string hyperlink{};
    std::string followedHyperlink{};
};
// Those of the session's document; none without a theme of its own.
std::optional<ThemeColors> theme_colors(const write::DocState& state);

// The replies that show the whole document write it from the session's
// state, with its list labels, as "doc".
struct DocumentReply {
    static constexpr std::string_view type = "document";
    static constexpr bool shows_document = true;
    std::optional<ThemeFonts> themeFonts{};
    std::optional<ThemeColors> themeColors{};
    PatchEnvelope envelope{};
};
struct OpenedReply {
    static constexpr std::string_view type = "opened";
    static constexpr bool shows_document = true;
    std::vector<docx::ImportWarning> warnings{};
    std::optional<ThemeFonts> themeFonts{};
    std::optional<ThemeColors> themeColors{};
    PatchEnvelope envelope{};
};
struct SavedReply {
    static constexpr std::string_view type = "saved";
    std::string bytesBase64{};
    std::string suggestedName{};
    // What the source file held that the saved bytes lack (import warnings'
    // texts); the page asks before it writes them over that file.
    std::vector<std::string> drops{};
};
struct MediaReply {
    static constexpr std::string_view type = "media";
    std::string contentType{};
    std::string bytesBase64{};
};
struct RecoverySnapshotReply {
    static constexpr std::string_view type = "recoverySnapshot";
    // The document's JSON form as text.
    std::string json{};
    std::uint64_t revision = 0;
    bool dirty = false;
    std::optional<std::string> name{};
};
struct BlockIdsReply {
    static constexpr std::string_view type = "blockIds";
    std::vector<std::uint64_t> ids{};
};
struct FindMatch {
    std::uint64_t block = 0;
    std::uint32_t from = 0;
    std::uint32_t to = 0;
    bool operator==(const FindMatch&) const = default;
};
struct FindMatchesReply {
    static constexpr std::string_view type = "findMatches";
    std::vector<FindMatch> matches{};
    std::uint64_t revision = 0;
};
struct ShapeResult {
    std::vector<core::SvgShapePath> paths{};
    std::map<std::string, std::int64_t, std::less<>> defaults{};
    // Absent when the preset has none.
    std::optional<std::vector<core::ShapeHandle>> handles{};
};
struct ShapePathsReply {
    static constexpr std::string_view type = "shapePaths";
    std::vector<ShapeResult> shapes{};
};
struct StyleSetsReply {
    static constexpr std::string_view type = "styleSets";
    std::vector<model::StyleSet> sets{};
    model::StyleSet current{};
};
struct StatisticsReply {
    static constexpr std::string_view type = "statistics";
    model::DocumentStatistics stats{};
};
struct DocumentStateReply {
    static constexpr std::string_view type = "documentState";
    bool dirty = false;
    std::uint64_t revision = 0;
    std::optional<std::string> name{};
};

using Reply = std::variant<PatchReply, DocumentReply, OpenedReply, SavedReply, MediaReply,
                           RecoverySnapshotReply, BlockIdsReply, FindMatchesReply, ShapePathsReply,
                           StyleSetsReply, StatisticsReply, DocumentStateReply>;

struct ReplyError {
    std::string code{};
    std::string message{};
    bool operator==(const ReplyError&) const = default;
};

using Response = std::expected<Reply, ReplyError>;

// Appends the response; the documents are written by the model's own
// writer, the recovery snapshot's form. The document and the blocks a
// patch names are written as `state` holds them: the document the reply
// speaks for.
void write_response(std::string& out, const Response& response, write::DocState& state);

} // namespace fennory::dispatch
