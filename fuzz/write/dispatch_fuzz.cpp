// Requests on real documents through handle_request, as the page sends
// them: commands the seeded generators aim at the document's own
// paragraphs, tables, cells, drawings, comments, notes, bookmarks and
// sections, commands at a paragraph of any story, command texts the input
// spells out itself, undo and redo.
// Oracles: a refused request leaves the document, the history and the
// revision as they were; the document the steps left saves into a package
// that reads back as that document (ids aside), and what it reads back
// saves and reads back the same; undoing every step gives the opened
// document back, and redoing every step the document the steps left.
//
// The documents are the .docx files of the folders named on the command
// line (the seed folders), each opened once at start; the input picks one
// and spells the steps.

#include "docx_round_trip.hpp"
#include "support/random_block_commands.hpp"
#include "support/random_marks_commands.hpp"
#include "support/random_text_commands.hpp"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fennory/core.hpp>
#include <fennory/json.hpp>
#include <fennory/write/dispatch/handle_request.hpp>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

namespace {

using fennory::dispatch::EditSession;
using fennory::dispatch::handle_request;

// Steps an input may spell; well inside the undo history's limit, so that
// undoing every step reaches the opened document.
constexpr std::size_t max_steps = 32;

std::vector<EditSession>& opened() {
    static std::vector<EditSession> sessions;
    return sessions;
}

void open_documents_in(const std::filesystem::path& folder) {
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        if (entry.path().extension() != ".docx") continue;
        std::ifstream in(entry.path(), std::ios::binary);
        const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
        std::string request = R"({"type":"openDocx","name":"a.docx","bytesBase64":)";
        fennory::json::write_string(request, fennory::core::base64_encode(bytes));
        request += "}";
        EditSession session;
        if (handle_request(session, request).starts_with(R"({"ok")"))
            opened().push_back(std::move(session));
    }
}

std::string document_json(const EditSession& session) {
    std::string out;
    fennory::model::write_document_json(session.state.document, out);
    return out;
}

// The input as a stream of small numbers; zeros once it runs out.
class Input {
public:
    Input(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

    bool done() const { return at_ >= size_; }
    std::uint8_t byte() { return at_ < size_ ? data_[at_++] : 0; }
    std::uint64_t seed() {
        std::uint64_t value = 0;
        for (int i = 0; i < 4; ++i)
            value = value << 8 | byte();
        return value;
    }
    std::string_view text(std::size_t length) {
        const std::size_t taken = std::min(length, size_ - std::min(at_, size_));
        const std::string_view piece(reinterpret_cast<const char*>(data_) + at_, taken);
        at_ += taken;
        return piece;
    }

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t at_ = 0;
};

std::string apply_request(std::string_view command) {
    std::string request = R"({"type":"apply","command":)";
    request.append(command);
    return request + "}";
}

// The seeded generators aim at the body; these commands aim at a paragraph of
// any story (notes, headers and footers, comments, text boxes, cells), so
// that what is made there is saved, read and undone too.
fennory::write::WriteCommand story_command(const EditSession& session, std::uint64_t seed) {
    using namespace fennory;
    using namespace fennory::write;
    std::vector<const model::Paragraph*> paragraphs;
    model::walk_document_blocks(session.state.document, model::TextBoxes::enter,
                                [&](const model::Block& block) {
                                    if (const auto* p = std::get_if<model::Paragraph>(&block))
                                        paragraphs.push_back(p);
                                    return true;
                                });
    const auto pick = [&](std::size_t n) {
        seed = seed * 6364136223846793005u + 1442695040888963407u;
        return static_cast<std::uint32_t>((seed >> 33) % n);
    };
    const model::Paragraph& target = *paragraphs[pick(paragraphs.size())];
    const auto length = static_cast<std::uint32_t>(model::paragraph_length(target));
    const std::uint32_t from = pick(length + 1);
    const std::uint32_t to = from + pick(length - from + 1);
    const NewBlock paragraph =
        NewParagraph{.id = -1, .props = {}, .inlines = {model::Run{.text = "made"}}};
    switch (pick(14)) {
    case 0:
        return InsertText{.block = target.id, .offset = from, .text = "typed"};
    case 1:
        return DeleteText{.block = target.id, .from = from, .to = to};
    case 2:
        return SplitParagraph{.block = target.id, .offset = from, .newId = -1};
    case 3:
        return JoinWithPrevious{.block = target.id};
    case 4:
        return ApplyList{.blocks = {target.id}, .kind = static_cast<ListKind>(pick(3))};
    case 5:
        return SetRunProps{.block = target.id,
                           .from = from,
                           .to = to,
                           .patch = model::RunProperties{.bold = true, .italic = pick(2) == 0}};
    case 6:
        return InsertFootnote{.block = target.id,
                              .offset = from,
                              .text = "note",
                              .kind = pick(2) == 0 ? model::NoteKind::foot : model::NoteKind::end};
    case 7:
        return InsertTable{.after = target.id, .rows = 1 + pick(2), .cols = 1 + pick(2)};
    case 8:
        return InsertBlocks{.after = target.id, .parent = std::nullopt, .blocks = {paragraph}};
    case 9:
        return AddComment{.start = {.block = target.id, .offset = from},
                          .end = {.block = target.id, .offset = to},
                          .text = "remark"};
    case 10:
        return InsertDrawing{.block = target.id,
                             .offset = from,
                             .kind = model::DrawingKind::textBox,
                             .preset = "rect",
                             .width = 9000,
                             .height = 3000,
                             .text = "boxed"};
    case 11:
        return InsertField{.block = target.id, .offset = from, .field = model::FieldKind{}};
    case 12:
        return DeleteBlocks{.ids = {target.id}};
    default:
        return SetStyle{.blocks = {target.id}, .style = pick(2) == 0 ? "Heading1" : "Title"};
    }
}

std::string generated_command(EditSession& session, std::uint8_t family, std::uint64_t seed) {
    using namespace fennory::write;
    WriteCommand command;
    switch (family % 4) {
    case 0:
        command = fixtures::RandomTextCommands(seed)(session.state);
        break;
    case 1:
        command = fixtures::RandomBlockCommands(seed)(session.state);
        break;
    case 2:
        command = story_command(session, seed);
        break;
    default:
        command = fixtures::RandomMarksCommands(seed)(session.state);
        break;
    }
    std::string text;
    write_write_command(text, command);
    return text;
}

[[noreturn]] void finding(const char* what, std::string_view request, std::string_view reply) {
    std::fprintf(stderr, "%s\n  request: %.*s\n  reply: %.*s\n", what,
                 static_cast<int>(std::min<std::size_t>(request.size(), 2000)), request.data(),
                 static_cast<int>(std::min<std::size_t>(reply.size(), 2000)), reply.data());
    std::abort();
}

// Sends the request until `more` says stop, every one succeeding; gives
// how many were sent.
template <class More>
std::size_t repeat(EditSession& session, std::string_view request, More more) {
    std::size_t sent = 0;
    for (; more(sent); ++sent) {
        if (sent > EditSession::undo_limit) finding("the history never ends", request, "");
        const std::string reply = handle_request(session, request);
        if (!reply.starts_with(R"({"ok")")) finding("undo or redo failed", request, reply);
    }
    return sent;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    for (int i = 1; i < *argc; ++i)
        if ((*argv)[i][0] != '-') open_documents_in((*argv)[i]);
    if (opened().empty()) opened().emplace_back();
    std::fprintf(stderr, "dispatch fuzzer: %zu documents\n", opened().size());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Input input(data, size);
    const auto& documents = opened();
    EditSession session = documents[(input.byte() << 8 | input.byte()) % documents.size()];
    const std::string start = document_json(session);
    for (std::size_t step = 0; step < max_steps && !input.done(); ++step) {
        const std::uint8_t kind = input.byte();
        std::string request;
        if (kind < 160) {
            request = apply_request(generated_command(session, kind, input.seed()));
        } else if (kind < 200) {
            request = R"({"type":"undo"})";
        } else if (kind < 224) {
            request = R"({"type":"redo"})";
        } else {
            request = apply_request(input.text(input.byte()));
        }
        const std::string before = document_json(session);
        const std::size_t undo_depth = session.undo_stack.size();
        const std::size_t redo_depth = session.redo_stack.size();
        const std::uint64_t revision = session.revision;
        const std::string reply = handle_request(session, request);
        if (reply.starts_with(R"({"ok")")) continue;
        if (!reply.starts_with(R"({"err")")) finding("a reply neither ok nor err", request, reply);
        if (reply.find(R"("code":"internal")") != std::string::npos)
            finding("an internal error", request, reply);
        if (document_json(session) != before || session.undo_stack.size() != undo_depth ||
            session.redo_stack.size() != redo_depth || session.revision != revision)
            finding("a refused request changed the session", request, reply);
    }
    const std::string end = document_json(session);
    static const fennory::docx::DocxRemainder nothing_kept{};
    const auto saved = fennory::fuzz::saved_and_read(
        session.state.document, session.state.remainder ? *session.state.remainder : nothing_kept);
    fennory::fuzz::check_saved_as_edited(session.state.document, saved.document);
    fennory::fuzz::check_docx_round_trip(saved.document, saved.remainder);
    const std::size_t undone =
        repeat(session, R"({"type":"undo"})", [&](std::size_t) { return session.can_undo(); });
    if (document_json(session) != start)
        finding("undoing every step did not give the opened document", "", "");
    // Redo stack entries left by undos among the steps come after these.
    repeat(session, R"({"type":"redo"})", [&](std::size_t sent) { return sent < undone; });
    if (document_json(session) != end)
        finding("redoing every step did not give the end state", "", "");
    return 0;
}
