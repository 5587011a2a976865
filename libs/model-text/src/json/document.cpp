#include "fennory/model/json/document.hpp"

#include "fennory/model/walk/walk.hpp"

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

// The first id of a block, row, cell or drawing (group members and text
// boxes included) that the page cannot hold.
std::optional<json::Error> id_fault_in(std::vector<const std::vector<Block>*> lists) {
    std::vector<const Drawing*> drawings;
    while (!lists.empty() || !drawings.empty()) {
        if (!drawings.empty()) {
            const Drawing* drawing = drawings.back();
            drawings.pop_back();
            if (drawing->id >= page_id_limit) return id_fault("drawing", drawing->id);
            if (drawing->text) lists.push_back(&drawing->text->blocks);
            for (const Drawing& child : drawing->children)
                drawings.push_back(&child);
            continue;
        }
        const std::vector<Block>* list = lists.back();
        lists.pop_back();
        for (const Block& block : *list) {
            if (block_id(block) >= page_id_limit) return id_fault("block", block_id(block));
            if (const auto* paragraph = std::get_if<Paragraph>(&block)) {
                for (const Inline& item : paragraph->inlines)
                    if (const auto* drawing = std::get_if<Box<Drawing>>(&item))
                        drawings.push_back(drawing->get());
            } else if (const auto* table = std::get_if<Table>(&block)) {
                for (const TableRow& row : table->rows) {
                    if (row.id >= page_id_limit) return id_fault("row", row.id);
                    for (const TableCell& cell : row.cells) {
                        if (cell.id >= page_id_limit) return id_fault("cell", cell.id);
                        lists.push_back(&cell.blocks);
                    }
                }
            }
        }
    }
    return std::nullopt;
}

} // namespace

std::optional<json::Error> document_data_fault(const DocumentData& data) {
    const auto stories = stories_of(data);
    for (const std::vector<Block>* story : stories) {
        if (const std::size_t depth = nesting_depth(*story); depth > max_nesting_depth) {
            return json::Error{"the document nests " + std::to_string(depth) +
                                   " levels of tables, text boxes and groups deep: at most " +
                                   std::to_string(max_nesting_depth) + " are accepted",
                               std::nullopt};
        }
    }
    return id_fault_in(stories);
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
