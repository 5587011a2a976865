/*
 * Serializes replies to JSON. Record tables describe the plain members of each reply, while
 * document content is written straight from the document state, so a patch carries block ids and
 * not copies of the blocks. A response becomes an object with either "ok" or "err"; under "ok" the
 * writer joins the type, the document, the record's members and the envelope into one flat object
 * by editing the braces of the separately written pieces. One block writer is shared across a
 * response, so looked-up blocks serve both the size estimate and the output. The theme values that
 * replies carry are also derived here.
 */
#include "fennory/write/dispatch/reply.hpp"

#include "engine/patch_assembly.hpp"
#include "primitives/block_tree.hpp"

#include <fennory/text/utf8.hpp>
#include <fennory/write/documents.hpp>
#include <optional>
#include <span>
#include <tuple>
#include <type_traits>
#include <utility>

namespace fennory::dispatch {
namespace {

// The temporary ids of the page with the ids they became, as [temporary, real].
struct IdPairs {
    // Temporary ids are signed and real ones unsigned, hence the two number writers: the pair -1
    // and 42 is written as [-1,42].
    static void write(std::string& out,
                      const std::vector<std::pair<std::int64_t, std::uint64_t>>& pairs) {
        json::ArrayWriter array(out);
        for (const auto& [temporary, real] : pairs) {
            json::ArrayWriter pair(array.item());
            json::write_signed(pair.item(), temporary);
            json::write_unsigned(pair.item(), real);
            pair.close();
        }
        array.close();
    }
};

// A map written as an object, keys in their (byte) order.
struct OrderedMap {
    // Walks the map as it is and sorts nothing, so the order of keys in the output is the
    // container's own.
    template <typename Map>
    static void write(std::string& out, const Map& map) {
        json::ObjectWriter object(out);
        for (const auto& [key, value] : map)
            json::write(object.key(key), value);
        object.close();
    }
};

struct SvgPaths {
    static void write(std::string& out, const std::vector<core::SvgShapePath>& paths) {
        json::ArrayWriter array(out);
        for (const core::SvgShapePath& path : paths)
            core::write_svg_shape_path_json(array.item(), path);
        array.close();
    }
};

struct Handles {
    static void write(std::string& out, const std::vector<core::ShapeHandle>& handles) {
        json::ArrayWriter array(out);
        for (const core::ShapeHandle& handle : handles)
            core::write_shape_handle_json(array.item(), handle);
        array.close();
    }
};

} // namespace
} // namespace fennory::dispatch

namespace fennory::write {

// The document-wide parts; the blocks and labels the patch names are
// written ahead of them from the document. Null marks a part the step left
// alone where the page expects the key; the rarer parts are left out
// instead.
constexpr auto json_record(json::tag<Patch>) {
    using json::member;
    constexpr auto d = json::Presence::defaulted;
    constexpr auto null = json::Write::null_when_absent;
    // The blocks, insertions and labels are deliberately absent from this table, because
    // write_patch writes them. It also depends on "deleted" being written in every case: the
    // record must never come out as an empty object.
    return json::record<Patch>(
        "Patch", member<&Patch::deleted>("deleted"),
        member<&Patch::idMap, dispatch::IdPairs>("idMap"),
        member<&Patch::styles>("styles", d, null), member<&Patch::numbering>("numbering", d, null),
        member<&Patch::page>("page", d, null), member<&Patch::sections>("sections", d),
        member<&Patch::notes>("notes", d), member<&Patch::comments>("comments", d),
        member<&Patch::properties>("properties", d), member<&Patch::settings>("settings", d),
        member<&Patch::separators>("separators", d), member<&Patch::info>("info", d, null));
}

} // namespace fennory::write

namespace fennory::docx {

constexpr auto json_record(json::tag<ImportWarning>) {
    using json::member;
    // The parameters go through OrderedMap, so they appear as a JSON object keyed by parameter
    // name.
    return json::record<ImportWarning>(
        "ImportWarning", member<&ImportWarning::code>("code"),
        member<&ImportWarning::params, dispatch::OrderedMap>("params"),
        member<&ImportWarning::text>("text"), member<&ImportWarning::count>("count"));
}

} // namespace fennory::docx

namespace fennory::model {

constexpr auto json_record(json::tag<DocumentStatistics>) {
    using json::member;
    using S = DocumentStatistics;
    return json::record<S>("DocumentStatistics", member<&S::words>("words"),
                           member<&S::characters>("characters"),
                           member<&S::charactersWithSpaces>("charactersWithSpaces"),
                           member<&S::paragraphs>("paragraphs"));
}

} // namespace fennory::model

namespace fennory::dispatch {

constexpr auto json_record(json::tag<ThemeFonts>) {
    using json::member;
    constexpr auto d = json::Presence::defaulted;
    using F = ThemeFonts;
    // Each face is optional by itself, since theme_fonts leaves out slots whose typeface is empty.
    return json::record<F>("ThemeFonts", member<&F::majorLatin>("majorLatin", d),
                           member<&F::minorLatin>("minorLatin", d),
                           member<&F::majorEastAsian>("majorEastAsian", d),
                           member<&F::minorEastAsian>("minorEastAsian", d),
                           member<&F::majorComplexScript>("majorComplexScript", d),
                           member<&F::minorComplexScript>("minorComplexScript", d));
}
// In the order of the theme's slots, which theme_colors fills by.
constexpr auto json_record(json::tag<ThemeColors>) {
    using json::member;
    using C = ThemeColors;
    // The position in this list matters, not just the key: the third entry, dark2, receives the
    // scheme's colour at index 2. Swapping two entries would swap their colours, and the count
    // check in theme_colors would not notice.
    return json::record<C>("ThemeColors", member<&C::dark1>("dark1"), member<&C::light1>("light1"),
                           member<&C::dark2>("dark2"), member<&C::light2>("light2"),
                           member<&C::accent1>("accent1"), member<&C::accent2>("accent2"),
                           member<&C::accent3>("accent3"), member<&C::accent4>("accent4"),
                           member<&C::accent5>("accent5"), member<&C::accent6>("accent6"),
                           member<&C::hyperlink>("hyperlink"),
                           member<&C::followedHyperlink>("followedHyperlink"));
}
constexpr auto json_record(json::tag<DocumentReply>) {
    using json::member;
    constexpr auto d = json::Presence::defaulted;
    // The envelope and the document are not listed, as write_reply adds them around the record.
    // With both themes absent the record can be empty, a case write_reply handles.
    return json::record<DocumentReply>("DocumentReply",
                                       member<&DocumentReply::themeFonts>("themeFonts", d),
                                       member<&DocumentReply::themeColors>("themeColors", d));
}
constexpr auto json_record(json::tag<OpenedReply>) {
    using json::member;
    constexpr auto d = json::Presence::defaulted;
    return json::record<OpenedReply>("OpenedReply", member<&OpenedReply::warnings>("warnings"),
                                     member<&OpenedReply::themeFonts>("themeFonts", d),
                                     member<&OpenedReply::themeColors>("themeColors", d));
}

// The theme comes from what the source file kept, so a document without that remainder, or whose
// remainder has no theme, yields nothing at all instead of a set of empty fonts.
std::optional<ThemeFonts> theme_fonts(const write::DocState& state) {
    if (!state.remainder || !state.remainder->theme) return std::nullopt;
    const core::FontScheme& scheme = state.remainder->theme->fonts;
    const auto slot = [&](core::ThemeFontSlot s) -> std::optional<std::string> {
        const std::string& face = scheme.typeface(s);
        // An empty typeface means the slot is not set; it becomes an absent value so that a reader
        // does not mistake it for a font name.
        if (face.empty()) return std::nullopt;
        return face;
    };
    using S = core::ThemeFontSlot;
    ThemeFonts fonts{.majorLatin = slot(S::majorLatin),
                     .minorLatin = slot(S::minorLatin),
                     .majorEastAsian = slot(S::majorEastAsian),
                     .minorEastAsian = slot(S::minorEastAsian),
                     .majorComplexScript = slot(S::majorComplexScript),
                     .minorComplexScript = slot(S::minorComplexScript)};
    return fonts;
}
std::optional<ThemeColors> theme_colors(const write::DocState& state) {
    if (!state.remainder || !state.remainder->theme) return std::nullopt;
    const core::ColorScheme& scheme = state.remainder->theme->colors;
    // Guards the indexing below: with more members than slots the fill would read past the
    // scheme's colours, and with fewer some colours would be dropped.
    static_assert(std::tuple_size_v<decltype(json::record_table<ThemeColors>.members)> ==
                  core::theme_color_slot_count);
    ThemeColors colors;
    // Fills the colours by walking the record's member pointers. The comma fold runs strictly from
    // left to right, so slot goes up by one per member: the first gets colour 0, the second colour
    // 1, and so on.
    std::apply(
        [&](const auto&... members) {
            std::size_t slot = 0;
            ((colors.*(std::remove_cvref_t<decltype(members)>::pointer) =
                  core::rgb_hex(scheme.colors[slot++])),
             ...);
        },
        json::record_table<ThemeColors>.members);
    return colors;
}
constexpr auto json_record(json::tag<SavedReply>) {
    using json::member;
    // An empty list of drops is its default and is left out, so the key appears only when content
    // was dropped.
    return json::record<SavedReply>("SavedReply", member<&SavedReply::bytesBase64>("bytesBase64"),
                                    member<&SavedReply::suggestedName>("suggestedName"),
                                    member<&SavedReply::drops>("drops", json::Presence::defaulted,
                                                               json::Write::unless_default));
}
constexpr auto json_record(json::tag<MediaReply>) {
    using json::member;
    return json::record<MediaReply>("MediaReply", member<&MediaReply::contentType>("contentType"),
                                    member<&MediaReply::bytesBase64>("bytesBase64"));
}
constexpr auto json_record(json::tag<RecoverySnapshotReply>) {
    using json::member;
    using R = RecoverySnapshotReply;
    // The name is written as null when the document has none, so the key is there either way.
    return json::record<R>(
        "RecoverySnapshotReply", member<&R::json>("json"), member<&R::revision>("revision"),
        member<&R::dirty>("dirty"),
        member<&R::name>("name", json::Presence::defaulted, json::Write::null_when_absent));
}
constexpr auto json_record(json::tag<BlockIdsReply>) {
    using json::member;
    return json::record<BlockIdsReply>("BlockIdsReply", member<&BlockIdsReply::ids>("ids"));
}
constexpr auto json_record(json::tag<FindMatch>) {
    using json::member;
    // The numbers are offsets within the named block, valid for the revision sent in the enclosing
    // reply.
    return json::record<FindMatch>("FindMatch", member<&FindMatch::block>("block"),
                                   member<&FindMatch::from>("from"), member<&FindMatch::to>("to"));
}
constexpr auto json_record(json::tag<FindMatchesReply>) {
    using json::member;
    return json::record<FindMatchesReply>("FindMatchesReply",
                                          member<&FindMatchesReply::matches>("matches"),
                                          member<&FindMatchesReply::revision>("revision"));
}
constexpr auto json_record(json::tag<ShapeResult>) {
    using json::member;
    // Paths and handles use their own writers because core supplies the JSON for a single one of
    // them; the structs above only add the array around it.
    return json::record<ShapeResult>(
        "ShapeResult", member<&ShapeResult::paths, SvgPaths>("paths"),
        member<&ShapeResult::defaults, OrderedMap>("defaults"),
        member<&ShapeResult::handles, Handles>("handles", json::Presence::defaulted));
}
constexpr auto json_record(json::tag<ShapePathsReply>) {
    using json::member;
    return json::record<ShapePathsReply>("ShapePathsReply",
                                         member<&ShapePathsReply::shapes>("shapes"));
}
constexpr auto json_record(json::tag<StyleSetsReply>) {
    using json::member;
    return json::record<StyleSetsReply>("StyleSetsReply", member<&StyleSetsReply::sets>("sets"),
                                        member<&StyleSetsReply::current>("current"));
}
constexpr auto json_record(json::tag<StatisticsReply>) {
    using json::member;
    return json::record<StatisticsReply>("StatisticsReply",
                                         member<&StatisticsReply::stats>("stats"));
}
constexpr auto json_record(json::tag<DocumentStateReply>) {
    using json::member;
    using R = DocumentStateReply;
    // Unlike most replies that follow a change, this one has no envelope: dirty flag, revision and
    // name are all the page gets.
    return json::record<R>(
        "DocumentStateReply", member<&R::dirty>("dirty"), member<&R::revision>("revision"),
        member<&R::name>("name", json::Presence::defaulted, json::Write::null_when_absent));
}
constexpr auto json_record(json::tag<ReplyError>) {
    using json::member;
    return json::record<ReplyError>("ReplyError", member<&ReplyError::code>("code"),
                                    member<&ReplyError::message>("message"));
}

namespace {

// Writes the document, or the blocks a patch names, as the state holds them
// now, with the list labels lent to the paragraphs while they are written:
// neither the patch nor the reply keeps a copy. A block no longer in the
// document is left out.
class SentBlocks {
public:
    // The blocks a patch names, in its order; null for one no longer there.
    struct Found {
        // Runs parallel to the patch's list of replaced ids, so index n means the same block in
        // both. Null also stands for a block whose JSON the patch already holds; write_patch tells
        // the two cases apart by the span. The pointers lead into the live document, so its blocks
        // must stay in place until the reply is written.
        std::vector<model::Block*> replaced;
        std::vector<model::Block*> inserted;
    };

    explicit SentBlocks(write::DocState& state) : state_(state) {}

    // Looked up once for the reply's estimate and its writing: in a long
    // patch each look is a walk through cold tables.
    const Found& find(const write::Patch& patch) {
        // The cache is keyed by the patch's address alone. It would give stale blocks if the patch
        // or the document changed between two calls, so an instance should not outlive one
        // response.
        if (found_for_ == &patch) return found_;
        found_for_ = &patch;
        found_.replaced.clear();
        found_.inserted.clear();
        found_.replaced.reserve(patch.replaced.size());
        // A single lookup object serves both lists, so whatever it gathers while searching is
        // shared between them.
        write::BodyLookup lookup(state_);
        const auto& spans = patch.written.spans;
        // A non-empty span means the block was already written. With spans (0,120) and (120,120),
        // block 0 stays null and is later copied from the text, while block 1 is looked up, as is
        // any block past the end of the spans.
        for (std::size_t n = 0; n < patch.replaced.size(); ++n)
            found_.replaced.push_back(n < spans.size() && spans[n].second > spans[n].first
                                          ? nullptr
                                          : lookup.block(patch.replaced[n]));
        found_.inserted.reserve(patch.inserted.size());
        for (const write::InsertedBlock& entry : patch.inserted)
            found_.inserted.push_back(lookup.block(entry.block));
        return found_;
    }

    // Takes the block by non-const reference because labels are lent to its paragraphs during the
    // write; held_ is handed over as working storage for that.
    void write(std::string& out, model::Block& block) {
        write::write_sent_block(out, block, state_, held_);
    }

    // [id, label or null] for each paragraph still in the document. A label
    // that went may have gone with its paragraph in a later step of a group.
    void write_labels(std::string& out, const std::vector<std::uint64_t>& ids) {
        json::ArrayWriter array(out);
        for (const std::uint64_t id : ids) {
            // A stored label settles the matter without a search. Only an id without one needs
            // find_paragraph, to tell a paragraph that lost its label, written as [7,null], from
            // one that is gone, which is skipped.
            const auto label = state_.list_labels.find(id);
            const bool labelled = label != state_.list_labels.end();
            if (!labelled && !write::find_paragraph(state_, id)) continue;
            json::ArrayWriter pair(array.item());
            json::write_unsigned(pair.item(), id);
            if (labelled)
                json::write_string(pair.item(), label->second);
            else
                pair.item().append("null");
            pair.close();
        }
        array.close();
    }

    void write_document(std::string& out) {
        // Lending and taking back must stay paired around the write and use the same storage.
        // Without the second call the labels would remain in the document's paragraphs after the
        // reply.
        write::lend_list_labels(state_, held_);
        model::write_document_json(state_.document, out);
        write::take_back_list_labels(state_, held_);
    }

private:
    write::DocState& state_;
    // Kept as a member so that its capacity can be reused from one block to the next.
    std::vector<std::optional<std::string>> held_;
    const write::Patch* found_for_ = nullptr;
    Found found_;
};

// Builds the patch as one object from two sources: the parts that need the live document by hand,
// then the rest from the record. The brace opened here is closed by the record's own closing
// brace.
void write_patch(std::string& out, const write::Patch& patch, SentBlocks& blocks) {
    out.append(R"({"replaced":)");
    const SentBlocks::Found& found = blocks.find(patch);
    const write::WrittenBlocks& written = patch.written;
    json::ArrayWriter replaced(out);
    // Three outcomes per block, in the patch's order: a found block is written from the document,
    // one with a span is copied from the text, and one with neither is skipped. The span (120,300)
    // copies 180 bytes starting at byte 120. item() is called only when something follows, so a
    // skipped block leaves no empty place in the array.
    for (std::size_t n = 0; n < found.replaced.size(); ++n) {
        if (model::Block* block = found.replaced[n]) {
            blocks.write(replaced.item(), *block);
        } else if (n < written.spans.size()) {
            const auto [begin, end] = written.spans[n];
            if (end > begin) replaced.item().append(written.json, begin, end - begin);
        }
    }
    replaced.close();
    out.append(R"(,"inserted":)");
    json::ArrayWriter inserted(out);
    // The found blocks share their index with the patch's entries, which supply the position: the
    // block itself comes from one list, "after" and "parent" from the other.
    for (std::size_t n = 0; n < patch.inserted.size(); ++n) {
        const write::InsertedBlock& entry = patch.inserted[n];
        model::Block* block = found.inserted[n];
        // Must come before item() is called, or the array would hold an entry with no value.
        if (!block) continue;
        json::ObjectWriter item(inserted.item());
        json::write(item.key("after"), entry.after);
        json::write(item.key("parent"), entry.parent);
        blocks.write(item.key("block"), *block);
        item.close();
    }
    inserted.close();
    if (!patch.labels.empty()) {
        out.append(R"(,"labels":)");
        blocks.write_labels(out, patch.labels);
    }
    // The record always writes "deleted": its "{" becomes the separator.
    const std::size_t rest = out.size();
    // The record arrives as {"deleted":...}. Overwriting its first byte with a comma turns it into
    // the continuation of the object already begun, with no copying.
    json::write(out, patch);
    out[rest] = ',';
}

// Envelopes are written by hand and not by a record because the patch needs the block writer,
// which a record's member writer is not given.
void write_envelope(std::string& out, const PatchEnvelope& envelope, SentBlocks& blocks) {
    json::ObjectWriter object(out);
    json::write(object.key("revision"), envelope.revision);
    write_patch(object.key("patch"), envelope.patch, blocks);
    json::write(object.key("canUndo"), envelope.canUndo);
    json::write(object.key("canRedo"), envelope.canRedo);
    json::write(object.key("dirty"), envelope.dirty);
    object.close();
}

// {"type":..., the document of a reply that shows it, the record's own
// members, then the envelope of a reply that has one.
template <typename R>
void write_reply(std::string& out, const R& reply, SentBlocks& blocks) {
    // The pieces are chosen at compile time from what the reply type offers: a shows_document
    // member, a record, an envelope. A new reply type gets its layout by declaring these, with no
    // change here.
    out.append(R"({"type":)");
    json::write_string(out, R::type);
    if constexpr (requires { R::shows_document; }) {
        out.append(R"(,"doc":)");
        blocks.write_document(out);
    }
    if constexpr (requires { json_record(json::tag<R>{}); }) {
        // The record is written as a complete object and then spliced in. {"a":1} becomes ,"a":1
        // by replacing the first brace and dropping the last. An empty {} is exactly two bytes and
        // is removed whole, since a lone comma would break the JSON.
        const std::size_t start = out.size();
        json::write(out, reply);
        if (out.size() - start == 2) {
            out.resize(start);
        } else {
            out[start] = ',';
            out.pop_back();
        }
    }
    if constexpr (requires { reply.envelope; }) {
        out.append(R"(,"envelope":)");
        write_envelope(out, reply.envelope, blocks);
    }
    // Closes the object opened before the type; the record's own closing brace has been taken off
    // by now.
    out.push_back('}');
}

// A guess used only to reserve memory, so being off costs a reallocation or some spare room, not
// correctness. With 300 bytes of written text, 2 spans and 3 labels the base is 256 + 300 + 2 + 72
// = 630, before the blocks still to be written are added.
std::size_t patch_reply_estimate(const write::Patch& patch, SentBlocks& blocks) {
    // Blocks written already take their own bytes and a separator.
    std::size_t bytes =
        256 + patch.written.json.size() + patch.written.spans.size() + 24 * patch.labels.size();
    // Fills the cache that write_patch reads afterwards, so the estimate adds no second lookup.
    const SentBlocks::Found& found = blocks.find(patch);
    for (const model::Block* block : found.replaced)
        if (block) bytes += write::sent_block_bytes(*block);
    // The extra 32 bytes allow for the keys and ids wrapped around an inserted block.
    for (const model::Block* block : found.inserted)
        if (block) bytes += 32 + write::sent_block_bytes(*block);
    return bytes;
}

} // namespace

// Needs a mutable state although it only reports on it, because list labels are lent to the
// paragraphs while they are written. The block writer is created anew for each response, which
// keeps its cached pointers from reaching a later state.
void write_response(std::string& out, const Response& response, write::DocState& state) {
    SentBlocks blocks(state);
    if (response)
        if (const auto* patch = std::get_if<PatchReply>(&*response))
            out.reserve(out.size() + patch_reply_estimate(patch->envelope.patch, blocks));
    json::ObjectWriter top(out);
    if (response) {
        // key() returns the output positioned for the value, so the reply is written directly into
        // the final text and not into a string of its own.
        std::string& ok = top.key("ok");
        std::visit([&](const auto& reply) { write_reply(ok, reply, blocks); }, *response);
    } else if (text::is_valid_utf8(response.error().message)) [[likely]] {
        // The usual path writes the error as it is; only a message with invalid bytes pays for a
        // repaired copy, which keeps the code unchanged.
        json::write(top.key("err"), response.error());
    } else {
        // A message may quote a file's bytes (a tag name in an XML error);
        // the page reads UTF-8 only.
        json::write(top.key("err"),
                    ReplyError{.code = response.error().code,
                               .message = text::utf8_lossy(response.error().message)});
    }
    top.close();
}

} // namespace fennory::dispatch
