#include "fennory/model/json/document.hpp"

#include "fennory/model/walk/walk.hpp"
#include "walk/nesting_walk.hpp"

#include <vector>

namespace fennory::model {
namespace {

json::Error id_fault(std::string_view what, std::uint64_t id) {
    return {std::string(what) + " id " + std::to_string(id) +
                " is too large: ids must stay below 2^53",
            std::nullopt};
}

// Every block list of the document's stories.
std::vector<const std::vector<Block>*> stories_of(const DocumentData& data) {
    std::vector<const std::vector<Block>*> stories{&data.body};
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

} // namespace

// One walk per story checks both the nesting and the ids. A nesting too deep
// is the fault told even when an id comes earlier: it is the graver one.
std::optional<json::Error> document_data_fault(const DocumentData& data) {
    std::optional<json::Error> first_id_fault;
    const auto check = [&](std::string_view what, std::uint64_t id) {
        if (id >= page_id_limit && !first_id_fault) first_id_fault = id_fault(what, id);
    };
    for (const std::vector<Block>* story : stories_of(data)) {
        const std::size_t depth = walk_measuring_depth(
            *story,
            [&](const Block& block) {
                check("block", block_id(block));
                if (const auto* table = std::get_if<Table>(&block))
                    for (const TableRow& row : table->rows) {
                        check("row", row.id);
                        for (const TableCell& cell : row.cells)
                            check("cell", cell.id);
                    }
            },
            [&](const Drawing& drawing) { check("drawing", drawing.id); });
        if (depth > max_nesting_depth)
            return json::Error{"the document nests " + std::to_string(depth) +
                                   " levels of tables, text boxes and groups deep: at most " +
                                   std::to_string(max_nesting_depth) + " are accepted",
                               std::nullopt};
    }
    return first_id_fault;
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

namespace {

std::expected<Document, json::Error> settled(std::expected<DocumentData, json::Error> data) {
    if (!data) return std::unexpected(std::move(data.error()));
    Document document = document_from_data(std::move(*data));
    finish_document(document);
    return document;
}

} // namespace

std::expected<Document, json::Error> read_document_json(std::string_view text) {
    return settled(json::read_json<DocumentData>(text));
}

std::expected<Document, json::Error> read_document_value(const json::Value& value) {
    return settled(json::read_value<DocumentData>(value));
}

} // namespace fennory::model

namespace fennory::json {
namespace {

constexpr RecordNaming document_data_naming{"struct", "DocumentData", {}, true};

} // namespace

Status Reader<model::DocumentData>::read(TextReader& in, model::DocumentData& out) {
    if (auto result = read_record(in, out, document_data_naming); !result) return result;
    if (auto fault = model::document_data_fault(out))
        return std::unexpected(in.positioned(std::move(*fault)));
    return {};
}

Status Reader<model::DocumentData>::read(const Value& in, model::DocumentData& out) {
    if (auto result = read_record(in, out, document_data_naming); !result) return result;
    if (auto fault = model::document_data_fault(out)) return std::unexpected(std::move(*fault));
    return {};
}

} // namespace fennory::json
