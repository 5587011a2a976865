#pragma once

// An OptionalBox member reads and writes as the std::optional it stands
// for: absent when missing or null, else the value it holds.

#include "fennory/json.hpp"
#include "fennory/model/records/box.hpp"

template <class T>
struct fennory::json::detail::is_optional<fennory::model::OptionalBox<T>> : std::true_type {};

template <class T>
struct fennory::json::Reader<fennory::model::OptionalBox<T>> {
    static Status read(TextReader& in, model::OptionalBox<T>& out) {
        return detail::read_nullable<Reader<T>>(in, out);
    }
    static Status read(const Value& in, model::OptionalBox<T>& out) {
        return detail::read_nullable<Reader<T>>(in, out);
    }
};

template <class T>
struct fennory::json::Writer<fennory::model::OptionalBox<T>> {
    static void write(std::string& out, const model::OptionalBox<T>& value) {
        if (value) {
            json::write(out, *value);
        } else {
            write_null(out);
        }
    }
};
