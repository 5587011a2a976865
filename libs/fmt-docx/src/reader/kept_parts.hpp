#pragma once

// The parts of a source package a save copies unchanged: the model does not
// hold them and nothing it holds refers to them, so writing them back loses
// nothing and breaks nothing.

#include "fennory/docx/remainder.hpp"

#include <fennory/ooxml.hpp>
#include <set>
#include <string>
#include <unordered_set>

namespace fennory::docx {

// The main part's relationship ids that its own XML names (as quoted
// attribute values); a relationship named there serves content the model
// holds or has dropped, never a part to copy as it stands.
std::unordered_set<std::string> relationship_ids_in_use(const ooxml::Package& package,
                                                        const ooxml::Part& main);

// Fills the remainder's theme relationships, kept parts and the main part's
// and the package's relationships to them; returns the names of the parts
// kept, which are then not reported as dropped.
std::set<ooxml::PartName> keep_unreferenced_parts(const ooxml::Package& package,
                                                  const ooxml::PartName& main,
                                                  const std::optional<ooxml::PartName>& theme,
                                                  const std::unordered_set<std::string>& ids_in_use,
                                                  const std::set<ooxml::PartName>& consumed,
                                                  DocxRemainder& remainder);

} // namespace fennory::docx
