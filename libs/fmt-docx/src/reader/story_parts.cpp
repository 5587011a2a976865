// Footnotes, endnotes and their separators; comments with their threads;
// the people of comments.

#include "reader/story_parts.hpp"

#include "codecs/values.hpp"

#include <algorithm>
#include <deque>
#include <fennory/text/decimal.hpp>
#include <fennory/text/white_space.hpp>
#include <map>
#include <unordered_set>

namespace fennory::docx {

namespace {

// Serves 32-bit and 64-bit ids alike. White space around the number is trimmed first, and text
// that gives no number yields nullopt, which callers treat like a missing id.
template <class Integer>
std::optional<Integer> parse_signed(std::string_view text) {
    return text::read_decimal_integer<Integer>(text::trim_white_space(text));
}

// Paragraph ids are hexadecimal and compared ignoring case.
std::string upper_ascii(std::string_view text) {
    // Only a to z change, so "1a2b" and "1A2B" give the same key whatever the locale. Both the
    // code that fills the paragraph id map and the code that looks ids up must pass through here,
    // or matches are lost.
    std::string upper(text);
    for (auto& c : upper)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return upper;
}

// The text of a separator note, or none when it draws the separator line.
std::optional<std::string> separator_text(const ooxml::XmlElement& note) {
    std::string text;
    bool line = false;
    bool first = true;
    for (const auto& paragraph_node : note.children) {
        const auto* paragraph = paragraph_node.element();
        if (paragraph == nullptr || paragraph->name != "p") continue;
        // The break goes before every paragraph but the first, so an empty paragraph in the middle
        // still counts: "a", "", "b" gives "a\n\nb".
        if (!first) text += '\n';
        first = false;
        for (const auto& run_node : paragraph->children) {
            const auto* run = run_node.element();
            if (run == nullptr || run->name != "r") continue;
            for (const auto& node : run->children) {
                const auto* child = node.element();
                if (child == nullptr) continue;
                if (child->name == "t")
                    text += ooxml::xml_text(*child);
                else if (child->name == "tab")
                    text += '\t';
                else if (child->name == "separator" || child->name == "continuationSeparator")
                    line = true;
            }
        }
    }
    // One separator element anywhere in the note decides for the line, and text gathered beside it
    // is dropped. A note with neither line nor text returns an empty string instead, which the
    // caller does record.
    if (line) return std::nullopt;
    // Empty paragraphs at the end leave bare line breaks behind; those at the start or in the
    // middle stay.
    while (!text.empty() && text.back() == '\n')
        text.pop_back();
    return text;
}

} // namespace

std::optional<std::int32_t> read_id_attr(const ooxml::XmlElement& element) {
    const auto text = ooxml::xml_attribute(element, "id");
    return text ? parse_signed<std::int32_t>(*text) : std::nullopt;
}

// Ids come back in document order with duplicates kept; a matching element without a readable id
// adds nothing.
std::vector<std::int32_t> collect_note_ids(std::span<const ooxml::XmlNode> children,
                                           std::string_view name) {
    std::vector<std::int32_t> ids;
    for (const auto& node : children)
        if (const auto* child = node.element(); child != nullptr && child->name == name)
            if (const auto id = read_id_attr(*child)) ids.push_back(*id);
    return ids;
}

// Collects the notes of one kind with their ids as written. Ids are neither checked for range nor
// made unique here; drop_orphan_note_references does that once it has the whole list. Separator
// notes go to their own list, and a note of any other type is ignored.
void read_notes_part(ReadContext& context, const ooxml::XmlElement& root, model::NoteKind kind,
                     NotesRead& notes) {
    const std::string_view child_name = kind == model::NoteKind::foot ? "footnote" : "endnote";
    for (const auto& node : root.children) {
        const auto* child = node.element();
        if (child == nullptr || child->name != child_name) continue;
        const auto type = ooxml::xml_attribute(*child, "type");
        if (!type || *type == "normal") {
            const auto id_text = ooxml::xml_attribute(*child, "id");
            // Read as 64 bits so that -1 or 5000000000 survives as a number. Such a note keeps its
            // content and later gets a fresh id, whereas one without a readable id is skipped
            // entirely.
            const auto id = id_text ? parse_signed<std::int64_t>(*id_text) : std::nullopt;
            if (!id) continue;
            CollectedNote note;
            note.id = *id;
            note.kind = kind;
            read_blocks(context, *child, note.blocks);
            // A mark after the note's last paragraph belongs to this note,
            // not to the next one.
            end_story(context, note.blocks);
            // The note is moved away here, so its blocks must be complete, end_story included,
            // before this point.
            notes.notes.push_back(std::move(note));
        } else if (*type == "separator" || *type == "continuationSeparator") {
            if (auto text = separator_text(*child))
                notes.separators.push_back({.kind = kind,
                                            .continuation = *type == "continuationSeparator",
                                            .text = std::move(*text)});
        }
    }
}

// A separator that draws the line has no entry, so its slot keeps what it held. If several entries
// share kind and continuation, the last one wins.
void apply_note_separators(model::Document& document, const NotesRead& notes) {
    for (const auto& entry : notes.separators) {
        auto& separators = document.separators;
        auto& slot =
            entry.kind == model::NoteKind::foot
                ? (entry.continuation ? separators.footnoteContinuation : separators.footnote)
                : (entry.continuation ? separators.endnoteContinuation : separators.endnote);
        slot = model::TextSeparator{.text = entry.text};
    }
}

namespace {

// The kind is part of the key because footnote 1 and endnote 1 are different notes. The defaulted
// comparison supplies the ordering that std::map needs.
struct NoteKey {
    model::NoteKind kind;
    std::uint32_t id;
    auto operator<=>(const NoteKey&) const = default;
};

// Rewrites the references of one list of blocks, tables at any depth
// included (tables of contents and text boxes are not entered).
template <class Rewrite>
void rewrite_note_refs(model::BlockList& blocks, Rewrite&& rewrite) {
    // The callback changes the reference in place and returns true to keep it, or false when it
    // has no target. A reference without a target is erased unless it carries a custom mark with
    // text.
    model::walk_blocks(blocks, model::TextBoxes::skip, [&](model::Block& block) {
        if (auto* paragraph = std::get_if<model::Paragraph>(&block))
            std::erase_if(paragraph->inlines, [&](model::Inline& item) {
                auto* ref = std::get_if<model::NoteRef>(&item);
                if (ref == nullptr || rewrite(*ref)) return false;
                if (!ref->customMark || ref->mark.empty()) return true;
                // The mark's text stays, as text of its own.
                item = model::Run{.props = std::move(ref->props), .text = std::move(ref->mark)};
                return false;
            });
        return true;
    });
}

} // namespace

// Gives every note a unique nonzero 32-bit id, shared across both kinds, and then points the
// references at the new ids. For footnotes 1 and 2 and endnote 1, the first two keep their ids,
// the endnote becomes 3, and endnote references to 1 are rewritten to 3.
void drop_orphan_note_references(model::Document& document, std::vector<CollectedNote> notes,
                                 ImportWarnings& warnings) {
    std::unordered_set<std::uint32_t> used;
    std::uint32_t largest = 0;
    // Runs parallel to notes: the same index names a note and its final id.
    std::vector<std::uint32_t> final_ids(notes.size());
    std::vector<std::size_t> set_aside;
    for (std::size_t i = 0; i < notes.size(); ++i) {
        const std::int64_t id = notes[i].id;
        // The range test must come before the cast, or a large id would wrap onto a valid one. The
        // insert fails for an id already taken, so the first note in reading order keeps it.
        if (id >= 1 && id <= 4294967295 && used.insert(static_cast<std::uint32_t>(id)).second) {
            final_ids[i] = static_cast<std::uint32_t>(id);
            largest = std::max(largest, final_ids[i]);
        } else {
            set_aside.push_back(i);
        }
    }
    // Fresh ids are handed out only after all usable written ids are claimed; otherwise a fresh id
    // could take one that a later note rightly holds.
    for (const std::size_t i : set_aside) {
        std::uint32_t id = largest + 1;
        // When largest is 4294967295, adding 1 wraps to 0. Zero is never given out, so the search
        // goes on from 1 to the first free id.
        while (id == 0 || used.contains(id))
            ++id;
        used.insert(id);
        largest = std::max(largest, id);
        final_ids[i] = id;
    }
    // Each written id lists the final ids of its notes in reading order, so
    // that the n-th reference to a repeated id reaches the n-th such note
    // (the last one takes any further references).
    std::map<NoteKey, std::deque<std::uint32_t>> targets;
    // Zero is accepted here though it is not kept as a final id: references to a note written as 0
    // still follow it to its fresh id. Notes with negative or oversized ids stay in the document,
    // but no reference leads to them.
    for (std::size_t i = 0; i < notes.size(); ++i)
        if (notes[i].id >= 0 && notes[i].id <= 4294967295)
            targets[{notes[i].kind, static_cast<std::uint32_t>(notes[i].id)}].push_back(
                final_ids[i]);

    // In reading order, also those given a fresh id: a save writes them in
    // this order, so they read back in it, with the block ids they had.
    document.notes.clear();
    // The blocks are moved out, so from here on the notes' content must be reached through
    // document.notes.
    for (std::size_t i = 0; i < notes.size(); ++i)
        document.notes.push_back(
            {.id = final_ids[i], .kind = notes[i].kind, .blocks = std::move(notes[i].blocks)});

    bool removed = false;
    // Each reference may be passed here only once, since its id is overwritten with the final one
    // and a second lookup would treat that as a written id.
    const auto rewrite = [&](model::NoteRef& ref) {
        const auto found = targets.find({ref.kind, ref.id});
        if (found == targets.end()) {
            removed = true;
            return false;
        }
        auto& queue = found->second;
        ref.id = queue.front();
        // The last id is never popped, so front() is always valid. With targets 1 and 7 for a
        // repeated id, the first reference gets 1, the second and all later ones 7.
        if (queue.size() > 1) queue.pop_front();
        return true;
    };
    // The queues are shared by all these stories, so this order decides which reference counts as
    // the n-th: body, notes, headers and footers, then comments.
    rewrite_note_refs(document.body, rewrite);
    for (auto& note : document.notes)
        rewrite_note_refs(note.blocks, rewrite);
    for (auto& section : document.sections)
        for (auto* set : {&section.headers, &section.footers})
            for (auto* story : {&set->default_, &set->first, &set->even})
                if (*story) rewrite_note_refs(**story, rewrite);
    for (auto& comment : document.comments)
        rewrite_note_refs(comment.content, rewrite);
    // Warns once, however many references lost their target, including those whose mark stayed as
    // text.
    if (removed) add_import_warning(warnings, codes::notes_orphan_references);
}

// Appends the comments to the document and fills para_ids, the link apply_comments_extended needs,
// so this must run first. A comment without a readable id is skipped with its content.
void read_comments_part(ReadContext& context, const ooxml::XmlElement& root,
                        std::unordered_map<std::string, std::uint32_t>& para_ids) {
    auto& comments = context.document().comments;
    for (const auto& node : root.children) {
        const auto* child = node.element();
        if (child == nullptr || child->name != "comment") continue;
        const auto id_text = ooxml::xml_attribute(*child, "id");
        const auto id = id_text ? ooxml::parse_decimal_u32(*id_text) : std::nullopt;
        if (!id) continue;
        const ooxml::XmlElement* last_paragraph = nullptr;
        for (const auto& inner : child->children)
            if (const auto* element = inner.element(); element != nullptr && element->name == "p")
                last_paragraph = element;
        // Only the last direct paragraph stands for the comment. If two comments share a paragraph
        // id, the later one takes the entry.
        if (last_paragraph != nullptr)
            if (const auto para_id = ooxml::xml_attribute(*last_paragraph, "paraId"))
                para_ids[upper_ascii(*para_id)] = *id;
        model::Comment comment;
        comment.id = *id;
        comment.author = ooxml::xml_attribute(*child, "author").value_or("");
        comment.initials = ooxml::xml_attribute(*child, "initials").value_or("");
        // A save writes the date only as the xsd:dateTime the attribute is
        // typed with; any other text would vanish on saving.
        if (const auto date = ooxml::xml_attribute(*child, "date");
            date && is_date_time_text(*date))
            comment.date = std::string(*date);
        read_blocks(context, *child, comment.content);
        end_story(context, comment.content);
        comments.push_back(std::move(comment));
    }
}

// Adds parent and resolved state to comments already read. Entries whose paragraph id is unknown
// are ignored, and a repeated entry overwrites both values.
void apply_comments_extended(model::Document& document, const ooxml::XmlElement& root,
                             const std::unordered_map<std::string, std::uint32_t>& para_ids) {
    for (const auto& node : root.children) {
        const auto* child = node.element();
        if (child == nullptr || child->name != "commentEx") continue;
        const auto para_id = ooxml::xml_attribute(*child, "paraId");
        if (!para_id) continue;
        const auto found = para_ids.find(upper_ascii(*para_id));
        if (found == para_ids.end()) continue;
        // Stays empty when the named parent is unknown, so the comment then stands as the start of
        // a thread.
        std::optional<std::uint32_t> parent;
        if (const auto parent_id = ooxml::xml_attribute(*child, "paraIdParent"))
            if (const auto match = para_ids.find(upper_ascii(*parent_id)); match != para_ids.end())
                parent = match->second;
        const auto done_text = ooxml::xml_attribute(*child, "done");
        const bool done = done_text && ooxml::parse_on_off(*done_text).value_or(false);
        const auto comment =
            std::ranges::find(document.comments, found->second, &model::Comment::id);
        if (comment == document.comments.end()) continue;
        // A comment naming itself as parent gets none, which keeps a one-step loop out of the
        // thread links.
        comment->parent = parent && *parent != comment->id ? parent : std::nullopt;
        comment->resolved = done;
    }
}

// Gives one root per resolved comment, so a thread with several resolved comments appears more
// than once; the caller's set removes the repeats.
std::vector<std::uint32_t> resolved_thread_roots(const std::vector<model::Comment>& comments,
                                                 const model::Document& document) {
    std::vector<std::uint32_t> roots;
    for (const auto& comment : comments)
        if (comment.resolved) roots.push_back(model::comment_thread_root(document, comment.id));
    return roots;
}

// Spreads the resolved state over a thread, so parents must be set beforehand. If comment 5 is a
// resolved reply to 4, the root 4 is collected, and 4 as well as its other direct replies become
// resolved.
void resolve_comment_threads(model::Document& document) {
    // Collected in full before the loop below, which overwrites the very flags this reads.
    const auto roots = resolved_thread_roots(document.comments, document);
    const std::unordered_set<std::uint32_t> resolved(roots.begin(), roots.end());
    for (auto& comment : document.comments)
        comment.resolved = resolved.contains(comment.parent.value_or(comment.id));
}

// The author is required, and without it there is no person. Provider and user ids are each
// optional, and one may be set without the other.
std::optional<model::Person> read_person(const ooxml::XmlElement& element) {
    const auto author = ooxml::xml_attribute(element, "author");
    if (!author) return std::nullopt;
    model::Person person;
    person.author = *author;
    if (const auto* presence = first_child(element, "presenceInfo")) {
        if (const auto provider = ooxml::xml_attribute(*presence, "providerId"))
            person.providerId = std::string(*provider);
        if (const auto user = ooxml::xml_attribute(*presence, "userId"))
            person.userId = std::string(*user);
    }
    return person;
}

// Keeps document order and does not merge people with the same author.
std::vector<model::Person> collect_people(std::span<const ooxml::XmlNode> children) {
    std::vector<model::Person> people;
    for (const auto& node : children)
        if (const auto* child = node.element(); child != nullptr && child->name == "person")
            if (auto person = read_person(*child)) people.push_back(std::move(*person));
    return people;
}

} // namespace fennory::docx
