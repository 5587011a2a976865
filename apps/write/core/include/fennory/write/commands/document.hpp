#pragma once

// Document-wide records: core properties and settings.

#include <fennory/model.hpp>

namespace fennory::write {

// `patch` sets what it names.
struct SetProperties {
    model::Box<model::CoreProperties> patch{};

    bool operator==(const SetProperties&) const = default;
};

// Replaced whole.
struct SetSettings {
    model::DocumentSettings settings{};

    bool operator==(const SetSettings&) const = default;
};

} // namespace fennory::write
