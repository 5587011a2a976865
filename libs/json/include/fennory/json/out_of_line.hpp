#pragma once

// The definitions of OutOfLineReader and OutOfLineWriter (tagged.hpp): the
// record or tagged engine of T. Included only by the source file that
// instantiates them, so that no other unit compiles the engine again.

#include "fennory/json/record.hpp"
#include "fennory/json/tagged.hpp"

#include <string>

namespace fennory::json {

template <typename T>
Status OutOfLineReader<T>::read(TextReader& in, T& out) {
    if constexpr (HasTaggedTable<T>) {
        return detail::TaggedEngine<T>::read(in, out);
    } else {
        return detail::RecordEngine<T>::read(in, out, detail::record_naming<T>);
    }
}

template <typename T>
Status OutOfLineReader<T>::read(const Value& in, T& out) {
    if constexpr (HasTaggedTable<T>) {
        return detail::TaggedEngine<T>::read(in, out);
    } else {
        return detail::RecordEngine<T>::read(in, out, detail::record_naming<T>);
    }
}

template <typename T>
void OutOfLineWriter<T>::write(std::string& out, const T& value) {
    if constexpr (HasTaggedTable<T>) {
        detail::TaggedWriter<T>::write(out, value);
    } else {
        detail::RecordWriter<T>::write(out, value);
    }
}

} // namespace fennory::json
