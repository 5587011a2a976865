#pragma once

// The save round trip both the reader's and the request fuzzer check: a
// document the reader gave saves into a package that reads back to the same
// document, save for what the writer adds on purpose (a comment author
// without a stored identity is saved with the plain one and read back as a
// person of the document; a person missing one id or both is saved with the
// plain one in its place). An edited document is not yet in the reader's
// form (the reader numbers blocks afresh, for one), so it must save and read
// back, and what it reads back must then round trip.

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fennory/docx/reader.hpp>
#include <fennory/docx/writer.hpp>
#include <fennory/model.hpp>
#include <fennory/model/testing/document_difference.hpp>
#include <string>

namespace fennory::fuzz {

[[noreturn]] inline void docx_finding(const char* what, const std::string& detail) {
    std::fprintf(stderr, "%s\n%s\n", what, detail.c_str());
    std::abort();
}

// The document saved and read back; a save or a read that fails is a finding.
inline docx::DocxRead saved_and_read(const model::Document& document,
                                     const docx::DocxRemainder& remainder) {
    const auto bytes = docx::write_docx(document, remainder);
    if (!bytes) docx_finding("a document did not save", bytes.error().text());
    auto again = docx::read_docx(*bytes);
    if (!again) docx_finding("the saved package did not read back", again.error().text());
    return std::move(*again);
}

// For a document the reader gave.
inline void check_docx_round_trip(const model::Document& document,
                                  const docx::DocxRemainder& remainder) {
    const docx::DocxRead again = saved_and_read(document, remainder);
    model::Document expected = document;
    for (model::Person& person : expected.people) {
        if (!person.providerId) person.providerId = "None";
        if (!person.userId) person.userId = person.author;
    }
    for (model::Person& person : model::people_for_comments(document))
        if (std::ranges::find(expected.people, person.author, &model::Person::author) ==
            expected.people.end())
            expected.people.push_back(std::move(person));
    if (!(again.document == expected))
        docx_finding("the saved document read back differently",
                     model::fixtures::first_json_difference(expected, again.document));
}

} // namespace fennory::fuzz
