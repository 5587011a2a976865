#pragma once

// Commands on sections, their breaks, their headers and footers, and the
// page setup. In the patch records a member that is none leaves the
// document's value as it is; a given member replaces it.

#include <cstdint>
#include <fennory/model.hpp>
#include <fennory/write/commands/block.hpp>
#include <optional>
#include <string>
#include <vector>

namespace fennory::write {

// Which header or footer story of a section.
enum class HeaderFooterSlot : std::uint8_t { default_, first, even };

// Twips.
struct MarginsPatch {
    std::optional<std::int32_t> top{};
    std::optional<std::int32_t> right{};
    std::optional<std::int32_t> bottom{};
    std::optional<std::int32_t> left{};
    std::optional<std::int32_t> header{};
    std::optional<std::int32_t> footer{};

    bool operator==(const MarginsPatch&) const = default;
};

// Page size in twips, margins, and the plain header and footer text.
struct PageSetupPatch {
    std::optional<model::Orientation> orientation{};
    std::optional<std::int32_t> width{};
    std::optional<std::int32_t> height{};
    std::optional<MarginsPatch> margins{};
    std::optional<std::string> headerText{};
    std::optional<std::string> footerText{};

    bool operator==(const PageSetupPatch&) const = default;
};

struct SectionPatch {
    std::optional<model::SectionKind> kind{};
    std::optional<model::Columns> columns{};
    std::optional<bool> titlePage{};
    std::optional<std::uint32_t> pageNumberStart{};
    std::optional<model::NumberFormat> pageNumberFormat{};
    std::optional<PageSetupPatch> page{};
    std::optional<model::NoteNumbering> footnoteNumbering{};
    std::optional<model::NoteNumbering> endnoteNumbering{};

    bool operator==(const SectionPatch&) const = default;
};

struct SetPage {
    PageSetupPatch patch{};

    bool operator==(const SetPage&) const = default;
};

// `block`, a top-level body paragraph, ends the new section; `kind` says
// how the section after the break starts.
struct InsertSectionBreak {
    std::uint64_t block = 0;
    model::SectionKind kind = model::SectionKind::nextPage;

    bool operator==(const InsertSectionBreak&) const = default;
};

// Section `section` merges into the one after it.
struct RemoveSectionBreak {
    std::uint32_t section = 0;

    bool operator==(const RemoveSectionBreak&) const = default;
};

struct SetSection {
    std::uint32_t section = 0;
    model::Box<SectionPatch> patch{};

    bool operator==(const SetSection&) const = default;
};

// No blocks: the slot becomes empty.
struct SetHeaderFooter {
    std::uint32_t section = 0;
    bool footer = false;
    HeaderFooterSlot slot = HeaderFooterSlot::default_;
    std::optional<std::vector<NewBlock>> blocks{};

    bool operator==(const SetHeaderFooter&) const = default;
};

} // namespace fennory::write
