#pragma once

// The model's error value: a document snapshot that did not read, or a
// refused table operation.

#include "fennory/json/error.hpp"

#include <string>
#include <variant>

namespace fennory::model {

namespace model_error {
struct SnapshotJson {
    json::Error error;
    bool operator==(const SnapshotJson&) const = default;
};
struct TableOperation {
    std::string message;
    bool operator==(const TableOperation&) const = default;
};
} // namespace model_error

using ModelError = std::variant<model_error::SnapshotJson, model_error::TableOperation>;

// "document snapshot JSON: " or "table: " followed by the payload's text.
std::string model_error_text(const ModelError& error);

inline ModelError table_error(std::string message) {
    return model_error::TableOperation{std::move(message)};
}

} // namespace fennory::model
