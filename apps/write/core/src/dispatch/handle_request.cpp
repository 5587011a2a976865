/*
 * Turns one request text into one reply text against an open editing session. The text is parsed
 * into a variant of request types, a visitor runs the handler for the type it holds, and the reply
 * or error is serialized against the session's state as the handler left it. Handlers that replace
 * the open document build the new state first and install it after the steps that can fail, so a
 * failed open, load or restore leaves the open document in place. Engine errors and errors raised
 * here leave in the same form, a code with a message.
 */
#include "fennory/write/dispatch/handle_request.hpp"

#include <algorithm>
#include <array>
#include <fennory/docx/remainder_json.hpp>
#include <fennory/write/documents.hpp>
#include <fennory/write/find.hpp>
#include <utility>

namespace fennory::dispatch {
namespace {

using write::DocState;
using write::EngineError;

// By the engine error's kind, in its declaration order.
constexpr std::array<std::string_view, std::variant_size_v<EngineError::Kind>> engine_codes = {
    "unknown_block", "bad_offset",       "unknown_style", "unknown_media", "invalid_command",
    "bad_request",   "invalid_document", "invalid_file",  "internal"};

ReplyError failure(std::string_view code, std::string message) {
    return {.code = std::string(code), .message = std::move(message)};
}

// Shared by apply, undo and redo: the step's envelope is moved into the reply, and a failed step
// becomes a coded error with no envelope.
Response from_step(std::expected<PatchEnvelope, EngineError> step) {
    if (!step) return std::unexpected(reply_error(step.error()));
    return PatchReply{.envelope = std::move(*step)};
}

// Reads the session, not a request, so a handler that installs a document must do so before
// calling this; otherwise the reply would carry the old theme and envelope.
DocumentReply document_reply(const EditSession& session) {
    return {.themeFonts = theme_fonts(session.state),
            .themeColors = theme_colors(session.state),
            .envelope = session.envelope()};
}

DocumentStateReply state_reply(const EditSession& session) {
    return {
        .dirty = session.dirty(), .revision = session.revision, .name = session.state.file_name};
}

// Installs a document that replaces the open one; the window's user stays.
void install(EditSession& session, DocState state) {
    // The user has to be taken before replace_state gets the new state, because the old state it
    // lives in is what gets replaced.
    state.user = std::move(session.state.user);
    replace_state(session, std::move(state));
}

// A decoding failure is reported as bad_request, apart from the codes the engine gives when the
// decoded bytes turn out not to be a usable document.
std::expected<std::vector<std::uint8_t>, ReplyError> package_bytes(std::string_view base64) {
    auto bytes = core::base64_decode(base64);
    if (!bytes)
        return std::unexpected(
            failure("bad_request", "invalid base64: " + core::display_base64_error(bytes.error())));
    return std::move(*bytes);
}

// Both ways of opening a package differ only in the engine call that reads the bytes; decoding,
// installing and the reply are the same for them.
Response opened(EditSession& session, std::string_view base64, std::string name,
                bool from_template) {
    auto bytes = package_bytes(base64);
    if (!bytes) return std::unexpected(std::move(bytes.error()));
    auto read = from_template ? write::new_from_template(*bytes, std::move(name))
                              : write::open_docx(*bytes, std::move(name));
    if (!read) return std::unexpected(reply_error(read.error()));
    // Only the state is moved out here. The warnings stay in the read result for the reply, while
    // themes and envelope are taken from the session, which by now holds the new document.
    install(session, std::move(read->state));
    return OpenedReply{.warnings = std::move(read->warnings),
                       .themeFonts = theme_fonts(session.state),
                       .themeColors = theme_colors(session.state),
                       .envelope = session.envelope()};
}

ShapeResult shape_result(const ShapePathQuery& query) {
    // An unknown preset name is not an error: the query is answered with the paths of a plain
    // rectangle.
    const core::ShapePreset preset =
        core::preset_from_name(query.preset).value_or(core::ShapePreset::rect);
    // Keeps the size positive and bounded before any geometry is computed: a width of 0 or -5
    // becomes 1, and 5e9 becomes 1e9.
    const double w = std::clamp(query.w, 1.0, 1e9);
    const double h = std::clamp(query.h, 1.0, 1e9);
    ShapeResult result{
        .paths = core::shape_paths_to_svg(core::preset_paths(preset, w, h, query.adjust))};
    for (const core::AdjustDefault& adjust : core::preset_adjust_defaults(preset))
        result.defaults.insert_or_assign(std::string(adjust.name), adjust.value);
    // A shape without handles leaves the member unset instead of storing an empty list.
    if (auto handles = core::preset_handles(preset, w, h, query.adjust); !handles.empty())
        result.handles = std::move(handles);
    return result;
}

// The member of a recovery snapshot holding what the document's source
// file kept for saving.
constexpr std::string_view kept_key = "docx";

// That member of a snapshot read as a document already; none in a snapshot
// of a document not read from a file.
std::expected<std::optional<docx::DocxRemainder>, std::string>
kept_remainder(std::string_view snapshot) {
    // A cheap text search that spares most of the work when the key cannot be there. A hit proves
    // little, since the same letters may stand in a paragraph's text, so the parsed root's own
    // members decide below.
    if (snapshot.find(kept_key) == std::string_view::npos) return std::nullopt;
    auto parsed = json::parse_buffered(snapshot);
    if (!parsed) return std::unexpected(parsed.error().text());
    if (parsed->root().kind() != json::Kind::object) return std::nullopt;
    for (const json::Member& member : parsed->root().members())
        if (member.key == kept_key) {
            // The first member with the key settles the result; content that cannot be read is an
            // error, unlike a missing member, which gives an empty optional.
            auto remainder = docx::read_remainder_json(member.value);
            if (!remainder) return std::unexpected(std::move(remainder.error()));
            return std::move(*remainder);
        }
    return std::nullopt;
}

// One overload per request type, chosen by std::visit. Requests arrive as non-const references so
// that handlers can move strings and documents out of them; a request is therefore spent once it
// has run.
struct Runner {
    EditSession& session;

    Response operator()(Apply& r) {
        return from_step(grouped_apply(session, std::move(r.command)));
    }
    Response operator()(Undo&) { return from_step(group_undo(session)); }
    Response operator()(Redo&) { return from_step(group_redo(session)); }

    Response operator()(Load& r) {
        // Loading can fail, so its result is kept apart from the session until it has been
        // checked.
        auto state = write::load_doc_state(std::move(r.document));
        if (!state) return std::unexpected(reply_error(state.error()));
        install(session, std::move(*state));
        return document_reply(session);
    }
    Response operator()(GetDocument&) { return document_reply(session); }
    Response operator()(NewDocument& r) {
        DocState state = write::new_doc_state();
        // The style set goes into the fresh state before it is installed, so the session never
        // shows the new document with its initial styles.
        if (r.styleSet) model::apply_style_set(state.document.styles, *r.styleSet);
        install(session, std::move(state));
        return document_reply(session);
    }
    Response operator()(GetMedia& r) {
        const core::MediaContent* media = core::media_get(session.state.document.media, r.id);
        if (!media)
            return std::unexpected(
                failure("unknown_media", "unknown media " + std::to_string(r.id)));
        return MediaReply{.contentType = media->contentType,
                          .bytesBase64 = core::base64_encode(media->data)};
    }
    Response operator()(OpenDocx& r) {
        return opened(session, r.bytesBase64, std::move(r.name), false);
    }
    Response operator()(NewFromTemplate& r) {
        return opened(session, r.bytesBase64, std::move(r.name), true);
    }
    Response operator()(SaveDocx& r) {
        // Saving does not touch the session's saved marker: that happens when a MarkSaved request
        // comes in. A caller that fails to store the returned bytes can simply not send one.
        auto bytes = write::save_as_requested(session.state, {.modified = std::move(r.modified),
                                                              .user = std::move(r.user),
                                                              .pages = r.pages,
                                                              .template_flag = r.template_flag});
        if (!bytes) return std::unexpected(reply_error(bytes.error()));
        const auto& remainder = session.state.remainder;
        return SavedReply{.bytesBase64 = core::base64_encode(*bytes),
                          .suggestedName = write::suggested_file_name(session.state),
                          .drops =
                              remainder ? remainder->dropped_content : std::vector<std::string>{}};
    }
    Response operator()(StyleSets&) {
        return StyleSetsReply{
            .sets = model::builtin_style_sets(),
            .current = model::style_set_from_document(session.state.document.styles, "current")};
    }
    Response operator()(Statistics&) {
        return StatisticsReply{.stats = model::document_statistics(session.state.document)};
    }
    Response operator()(RecoverySnapshot&) {
        // Revision, dirty flag and name are taken along with the content, so the snapshot can be
        // matched to the state of the session it was made from.
        RecoverySnapshotReply reply{.json = {},
                                    .revision = session.revision,
                                    .dirty = session.dirty(),
                                    .name = session.state.file_name};
        reply.json.reserve(128);
        model::write_document_json(session.state.document, reply.json);
        if (const auto& remainder = session.state.remainder) {
            // What the source file kept goes last, under a key a reader of
            // documents skips.
            reply.json.pop_back();
            // The document's closing brace has just been removed, so the text can be continued:
            // {"a":1} becomes {"a":1,"docx":...}. The brace pushed at the end closes the object
            // again. The leading comma relies on the document having written at least one member.
            reply.json.append(",\"").append(kept_key).append("\":");
            docx::write_remainder_json(*remainder, reply.json);
            reply.json.push_back('}');
        }
        return reply;
    }
    Response operator()(RestoreRecovery& r) {
        // The snapshot text is read twice, once as a document and once for the kept member. Both
        // readings, and the load after them, must succeed before the session changes.
        auto data = json::read_json<model::DocumentData>(r.json);
        if (!data) return std::unexpected(failure("invalid_snapshot", data.error().text()));
        auto remainder = kept_remainder(r.json);
        if (!remainder) return std::unexpected(failure("invalid_snapshot", remainder.error()));
        auto state = write::load_doc_state(model::document_from_data(std::move(*data)));
        if (!state) return std::unexpected(reply_error(state.error()));
        // The loaded state is built from the document data alone, so what the source file kept and
        // the file name are put back by hand before installing.
        state->remainder = std::move(*remainder);
        state->file_name = std::move(r.name);
        install(session, std::move(*state));
        // Comes after install so that the marker ends up empty whatever replacing the state did to
        // it.
        session.saved_marker.reset();
        return document_reply(session);
    }
    Response operator()(DocumentState&) { return state_reply(session); }
    Response operator()(BlocksWithStyle& r) {
        return BlockIdsReply{.ids = model::blocks_with_style(session.state.document, r.id)};
    }
    Response operator()(Find& r) {
        auto found = write::find_matches(session.state.document, r.query);
        if (!found) return std::unexpected(reply_error(found.error()));
        // Paragraph by paragraph, each paragraph's ranges in order.
        FindMatchesReply reply{.matches = {}, .revision = session.revision};
        // Flattens the matches: two paragraphs with 2 and 1 ranges give three entries, the first
        // two naming the same block. The revision in the reply tells which state of the document
        // the offsets belong to.
        for (const write::ParagraphMatches& paragraph : *found)
            for (const auto& [from, to] : paragraph.ranges)
                reply.matches.push_back({.block = paragraph.block,
                                         .from = static_cast<std::uint32_t>(from),
                                         .to = static_cast<std::uint32_t>(to)});
        return reply;
    }
    Response operator()(SetUser& r) {
        write::set_user(session.state, r.name, r.initials);
        return state_reply(session);
    }
    Response operator()(ShapePaths& r) {
        ShapePathsReply reply;
        reply.shapes.reserve(r.queries.size());
        // Results line up with the queries by position, duplicates included, since a result does
        // not name its query.
        for (const ShapePathQuery& query : r.queries)
            reply.shapes.push_back(shape_result(query));
        return reply;
    }
    Response operator()(MarkSaved& r) {
        // A request without a name keeps the current file name.
        if (r.name) session.state.file_name = std::move(r.name);
        // The file written lacks what the source held and the model could
        // not; later saves over it lose nothing more.
        if (session.state.remainder) session.state.remainder->dropped_content.clear();
        // Has to precede state_reply, which reads the dirty flag from the session.
        mark_saved(session);
        return state_reply(session);
    }
};

} // namespace

// The variant's index picks the code, so reordering the kinds without reordering the table would
// send wrong codes with no compile error. The table's size follows the variant: a kind added at
// the end without an entry would get an empty code.
std::string_view error_code(const EngineError& error) {
    return engine_codes[error.kind.index()];
}

ReplyError reply_error(const EngineError& error) {
    return failure(error_code(error), error.text());
}

// The request is a by-value parameter handed to visit as an lvalue, which is what lets the
// handlers bind it by reference and move from it.
Response run_request(EditSession& session, Request request) {
    return std::visit(Runner{session}, request);
}

namespace {

[[gnu::cold, gnu::noinline]] void write_refused(std::string& out, const json::Error& error,
                                                write::DocState& state) {
    write_response(out, std::unexpected(failure("bad_request", error.text())), state);
}

} // namespace

// A text that does not parse is answered with bad_request before any handler runs, so the session
// is not changed.
std::string handle_request(EditSession& session, std::string_view text) {
    std::string out;
    out.reserve(128);
    auto request = parse_request(text);
    if (!request) [[unlikely]] {
        write_refused(out, request.error(), session.state);
        return out;
    }
    // The state is passed by reference, so the writer sees it as the handler left it, whichever
    // argument is evaluated first.
    write_response(out, run_request(session, std::move(*request)), session.state);
    return out;
}

} // namespace fennory::dispatch
