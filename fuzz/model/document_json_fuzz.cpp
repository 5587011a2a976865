// Feeds arbitrary bytes to the whole-document reader on both paths: neither
// may crash, both must agree, and a document that reads is written and read
// back to an equal one.

#include "fennory/model.hpp"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace {

namespace json = fennory::json;
namespace model = fennory::model;

void check(bool condition) {
    if (!condition) __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    auto from_text = json::read_json<model::DocumentData>(text);
    if (auto buffered = json::parse_buffered(text)) {
        auto from_value = json::read_value<model::DocumentData>(buffered->root());
        check(from_text.has_value() == from_value.has_value());
        if (from_text) check(*from_text == *from_value);
    }
    if (!from_text) return 0;
    model::Document document = model::document_from_data(std::move(*from_text));
    model::finish_document(document);
    std::string written;
    model::write_document_json(document, written);
    auto again = model::read_document_json(written);
    check(again.has_value());
    check(*again == document);
    return 0;
}
