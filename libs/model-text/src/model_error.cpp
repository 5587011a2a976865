/*
 * Turns a ModelError into text whose prefix tells a document snapshot failure from a failed table
 * operation.
 */
#include "fennory/model/model_error.hpp"

namespace fennory::model {

std::string model_error_text(const ModelError& error) {
    if (const auto* snapshot = std::get_if<model_error::SnapshotJson>(&error))
        return "document snapshot JSON: " + snapshot->error.text();
    return "table: " + std::get<model_error::TableOperation>(error).message;
}

} // namespace fennory::model
