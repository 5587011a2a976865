#include "fennory/model/json/document.hpp"

#include "fennory/model/walk/walk.hpp"
#include "records/block_ids.hpp"
#include "upkeep/survey.hpp"

#include <type_traits>
#include <utility>
#include <vector>

namespace fennory::model {
namespace {

// Each level of nesting the model counts opens at least two levels of JSON
// (a list and a record), so the reader's own depth limit keeps whatever
// reads as JSON within what the model copies and compares safely.
static_assert(json::TextReader::max_depth <= 2 * max_nesting_depth);

json::Error id_fault(std::string_view what, std::uint64_t id) {
    return {std::string(what) + " id " + std::to_string(id) +
                " is too large: ids must stay below 2^53",
            std::nullopt};
}

// Every block list of the document's stories.
std::vector<const BlockList*> stories_of(const DocumentData& data) {
    std::vector<const BlockList*> stories{&data.body};
    for (const Note& note : data.notes)
        stories.push_back(&note.blocks);
    for (const Section& section : data.sections) {
        for (const HeaderFooterSet* set : {&section.headers, &section.footers}) {
            for (const auto* slot : {&set->default_, &set->first, &set->even})
                if (*slot) stories.push_back(&**slot);
        }
    }
    for (const Comment& comment : data.comments)
        stories.push_back(&comment.content);
    return stories;
}

// The first id of a block, row, cell or drawing (group members and text
// boxes included) that the page cannot hold.
std::optional<json::Error> id_fault_in(const std::vector<const BlockList*>& stories) {
    std::optional<json::Error> fault;
    const auto check = [&](std::string_view what, std::uint64_t id) {
        if (id >= page_id_limit && !fault) fault = id_fault(what, id);
    };
    for (const BlockList* story : stories) {
        walk_nested_blocks(
            *story,
            [&](const Block& block) {
                check("block", block_id(block));
                if (const auto* table = std::get_if<Table>(&block))
                    for (const TableRow& row : table->rows) {
                        check("row", row.id);
                        for (const TableCell& cell : row.cells)
                            check("cell", cell.id);
                    }
                return !fault;
            },
            [&](const Drawing& drawing) { check("drawing", drawing.id); });
        if (fault) break;
    }
    return fault;
}

// Settling surveys every id anyway, so a document read to be settled has
// its ids checked on that survey, not in a walk of their own.
std::expected<Document, json::Error> settled(DocumentData data) {
    Document document = document_from_data(std::move(data));
    Survey survey = survey_document(document, true);
    if (survey.ids.largest >= page_id_limit) {
        std::vector<const BlockList*> lists;
        for (const auto& story : stories(document))
            lists.push_back(&story);
        return std::unexpected(*id_fault_in(lists));
    }
    finish_surveyed(document, std::move(survey));
    return document;
}

constexpr json::RecordNaming document_data_naming{"struct", "DocumentData", {}, true};

} // namespace

std::optional<json::Error> document_data_fault(const DocumentData& data) {
    return id_fault_in(stories_of(data));
}

void write_document_json(const Document& document, std::string& out) {
    json::ObjectWriter object(out);
    json::write(object.key("body"), document.body);
    json::write(object.key("styles"), document.styles);
    json::write(object.key("numbering"), document.numbering);
    json::write(object.key("page"), document.page);
    if (!document.sections.empty()) json::write(object.key("sections"), document.sections);
    if (!document.notes.empty()) json::write(object.key("notes"), document.notes);
    if (!document.comments.empty()) json::write(object.key("comments"), document.comments);
    if (!document.people.empty()) json::write(object.key("people"), document.people);
    if (!note_separators_is_empty(document.separators))
        json::write(object.key("separators"), document.separators);
    MediaJson::write(object.key("media"), document.media);
    if (!core_properties_is_empty(document.properties))
        json::write(object.key("properties"), document.properties);
    if (document.settings != DocumentSettings{})
        json::write(object.key("settings"), document.settings);
    object.close();
}

std::expected<Document, json::Error> read_document_json(std::string_view text) {
    json::TextReader in(text);
    DocumentData data;
    if (auto read = json::read_record(in, data, document_data_naming); !read)
        return std::unexpected(in.positioned(std::move(read.error())));
    auto document = settled(std::move(data));
    if (!document) return std::unexpected(in.positioned(std::move(document.error())));
    if (auto rest = in.finish(); !rest) return std::unexpected(std::move(rest.error()));
    return document;
}

std::expected<Document, json::Error> read_document_value(const json::Value& value) {
    DocumentData data;
    if (auto read = json::read_record(value, data, document_data_naming); !read)
        return std::unexpected(std::move(read.error()));
    return settled(std::move(data));
}

} // namespace fennory::model

namespace fennory::json {

namespace {

// Reads the record and checks its ids; the ids' reader notes a large one,
// so a document whose ids all fit is not walked again after it is read.
template <typename In>
Status read_checked(In& in, model::DocumentData& out) {
    bool& exceeded = model::block_json::page_id_exceeded;
    const bool outer = std::exchange(exceeded, false);
    Status result = read_record(in, out, model::document_data_naming);
    const bool checked = std::exchange(exceeded, outer || exceeded);
    if (!result || !checked) return result;
    if (auto fault = model::document_data_fault(out)) {
        if constexpr (std::is_same_v<In, TextReader>)
            return std::unexpected(in.positioned(std::move(*fault)));
        else
            return std::unexpected(std::move(*fault));
    }
    return {};
}

} // namespace

Status Reader<model::DocumentData>::read(TextReader& in, model::DocumentData& out) {
    return read_checked(in, out);
}

Status Reader<model::DocumentData>::read(const Value& in, model::DocumentData& out) {
    return read_checked(in, out);
}

} // namespace fennory::json
