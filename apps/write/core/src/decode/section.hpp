/*
 * Maps the section and page setup commands to JSON, along with the patches they carry, and gives
 * the commands their traits. None of the commands narrows its snapshot, so each one copies every
 * story and part except media before it runs. All of them ask for mark repair, and those that add
 * or remove a section break also have the list labels computed again. The patch tables have no
 * traits, as a patch is payload and not a command kind.
 */
#pragma once

// JSON tables of the section and page setup commands and their patches.

#include "decode/block.hpp"
#include "decode/kind_traits.hpp"
#include "decode/values.hpp"

#include <fennory/write/commands/section.hpp>

namespace fennory::write {

constexpr auto json_names(json::tag<HeaderFooterSlot>) {
    // The strings are tied to HeaderFooterSlot by their order alone, so this list and the enum
    // must be changed together.
    return json::names("default", "first", "even");
}

constexpr auto json_record(json::tag<MarginsPatch>) {
    using json::member;
    using enum json::Presence;
    // Every member is defaulted, here and in the two patches below, so a patch may name just what
    // it changes: {"top":5} is a complete margins patch, and so is {}.
    return json::record<MarginsPatch>("MarginsPatch", member<&MarginsPatch::top>("top", defaulted),
                                      member<&MarginsPatch::right>("right", defaulted),
                                      member<&MarginsPatch::bottom>("bottom", defaulted),
                                      member<&MarginsPatch::left>("left", defaulted),
                                      member<&MarginsPatch::header>("header", defaulted),
                                      member<&MarginsPatch::footer>("footer", defaulted));
}

constexpr auto json_record(json::tag<PageSetupPatch>) {
    using json::member, decode::Model;
    using enum json::Presence;
    // Orientation goes through the Model adapter, while margins names none and so goes by the
    // table of its own type. The width and height are separate members, and the table does not
    // check them against the orientation.
    return json::record<PageSetupPatch>(
        "PageSetupPatch", member<&PageSetupPatch::orientation, Model>("orientation", defaulted),
        member<&PageSetupPatch::width>("width", defaulted),
        member<&PageSetupPatch::height>("height", defaulted),
        member<&PageSetupPatch::margins>("margins", defaulted),
        member<&PageSetupPatch::headerText>("headerText", defaulted),
        member<&PageSetupPatch::footerText>("footerText", defaulted));
}

constexpr auto json_record(json::tag<SectionPatch>) {
    using json::member, decode::Model;
    using enum json::Presence;
    // The page member lets a section patch carry page setup too, so one setSection command can
    // change both. Like the rest it may be left out, and then only section members are given.
    return json::record<SectionPatch>(
        "SectionPatch", member<&SectionPatch::kind, Model>("kind", defaulted),
        member<&SectionPatch::columns, Model>("columns", defaulted),
        member<&SectionPatch::titlePage>("titlePage", defaulted),
        member<&SectionPatch::pageNumberStart>("pageNumberStart", defaulted),
        member<&SectionPatch::pageNumberFormat, Model>("pageNumberFormat", defaulted),
        member<&SectionPatch::page>("page", defaulted),
        member<&SectionPatch::footnoteNumbering, Model>("footnoteNumbering", defaulted),
        member<&SectionPatch::endnoteNumbering, Model>("endnoteNumbering", defaulted));
}

constexpr auto json_record(json::tag<SetPage>) {
    using json::member;
    return json::record<SetPage>("setPage", member<&SetPage::patch>("patch"));
}

// Its header and footer texts replace stories that may hold comment marks.
constexpr KindTraits kind_traits(json::tag<SetPage>) {
    // With the snapshot left at its default, the replaced stories are among those copied and can
    // be put back when the command is refused.
    return {.anchors = Anchors::move};
}

constexpr auto json_record(json::tag<InsertSectionBreak>) {
    using json::member, decode::Id, decode::Model;
    // The break is placed by the id of a block, whereas RemoveSectionBreak and SetSection name a
    // section instead. Its kind is required here but may be left out of a SectionPatch.
    return json::record<InsertSectionBreak>("insertSectionBreak",
                                            member<&InsertSectionBreak::block, Id>("block"),
                                            member<&InsertSectionBreak::kind, Model>("kind"));
}

constexpr KindTraits kind_traits(json::tag<InsertSectionBreak>) {
    // Both repairs are asked for: labels are computed again and marks may have moved.
    // RemoveSectionBreak has the same traits, so a change to one calls for a look at the other.
    return {.list_labels = true, .anchors = Anchors::move};
}

constexpr auto json_record(json::tag<RemoveSectionBreak>) {
    using json::member;
    return json::record<RemoveSectionBreak>("removeSectionBreak",
                                            member<&RemoveSectionBreak::section>("section"));
}

constexpr KindTraits kind_traits(json::tag<RemoveSectionBreak>) {
    return {.list_labels = true, .anchors = Anchors::move};
}

constexpr auto json_record(json::tag<SetSection>) {
    using json::member;
    return json::record<SetSection>("setSection", member<&SetSection::section>("section"),
                                    member<&SetSection::patch>("patch"));
}

constexpr KindTraits kind_traits(json::tag<SetSection>) {
    // Unlike the two break commands, this one leaves the cached list labels as they are, so a
    // patch member that came to affect them would need list_labels here.
    return {.anchors = Anchors::move};
}

constexpr auto json_record(json::tag<SetHeaderFooter>) {
    using json::member;
    using enum json::Presence;
    // Section, footer and slot are required and together pick the story; blocks alone is
    // defaulted, so a command without content is still read.
    return json::record<SetHeaderFooter>(
        "setHeaderFooter", member<&SetHeaderFooter::section>("section"),
        member<&SetHeaderFooter::footer>("footer"), member<&SetHeaderFooter::slot>("slot"),
        member<&SetHeaderFooter::blocks>("blocks", defaulted));
}

constexpr KindTraits kind_traits(json::tag<SetHeaderFooter>) {
    // The blocks of the payload may bring marks of their own into the story, which move would not
    // cover.
    return {.anchors = Anchors::carried};
}

} // namespace fennory::write
