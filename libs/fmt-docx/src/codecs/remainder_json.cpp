#include "fennory/docx/remainder_json.hpp"

#include "codecs/theme.hpp"

#include <fennory/core/media_json.hpp>

namespace fennory::docx {

// The separator ids as an array of the two.
struct IdPair {
    using Pair = std::pair<std::int32_t, std::int32_t>;
    template <typename In>
    [[nodiscard]] static json::Status read(In& in, Pair& out) {
        return json::read(in, out);
    }
    static void write(std::string& out, const Pair& pair) {
        json::ArrayWriter array(out);
        json::write_integer(array.item(), pair.first);
        json::write_integer(array.item(), pair.second);
        array.close();
    }
};

constexpr auto json_record(json::tag<KeptRelationship>) {
    using json::member, json::Presence, json::Write;
    using R = KeptRelationship;
    return json::record<R>(
        "KeptRelationship", member<&R::id>("id"), member<&R::type>("type"),
        member<&R::target>("target"),
        member<&R::external>("external", Presence::defaulted, Write::unless_default));
}

constexpr auto json_record(json::tag<KeptPart>) {
    using json::member, json::Presence, json::Write;
    using P = KeptPart;
    return json::record<P>(
        "KeptPart", member<&P::name>("name"), member<&P::content_type>("contentType"),
        member<&P::bytes, core::Base64Bytes>("bytes"),
        member<&P::relationships>("relationships", Presence::defaulted, Write::unless_default));
}

constexpr auto json_record(json::tag<DocxRemainder>) {
    using json::member, json::Presence, json::Write;
    using R = DocxRemainder;
    constexpr auto kept = Presence::defaulted;
    constexpr auto unless = Write::unless_default;
    return json::record<R>(
        "DocxRemainder", member<&R::theme_xml, core::Base64Bytes>("themeXml", Presence::optional),
        member<&R::theme_relationships>("themeRelationships", kept, unless),
        member<&R::settings_xml, core::Base64Bytes>("settingsXml", Presence::optional),
        member<&R::footnote_separator_ids, IdPair>("footnoteSeparatorIds", Presence::optional),
        member<&R::endnote_separator_ids, IdPair>("endnoteSeparatorIds", Presence::optional),
        member<&R::is_template>("template", kept, unless),
        member<&R::kept_parts>("keptParts", kept, unless),
        member<&R::kept_main_relationships>("keptMainRelationships", kept, unless),
        member<&R::kept_package_relationships>("keptPackageRelationships", kept, unless),
        member<&R::dropped_content>("droppedContent", kept, unless));
}

void write_remainder_json(const DocxRemainder& remainder, std::string& out) {
    json::write(out, remainder);
}

std::expected<DocxRemainder, std::string> read_remainder_json(const json::Value& value) {
    auto remainder = json::read_value<DocxRemainder>(value);
    if (!remainder) return std::unexpected(remainder.error().text());
    if (remainder->theme_xml) {
        auto theme = read_theme_part(*remainder->theme_xml, "/word/theme/theme1.xml");
        if (!theme) return std::unexpected(theme.error().text());
        remainder->theme = std::move(*theme);
    }
    return std::move(*remainder);
}

} // namespace fennory::docx
