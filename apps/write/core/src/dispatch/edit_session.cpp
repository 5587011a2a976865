#include "fennory/write/dispatch/edit_session.hpp"

#include <algorithm>
#include <condition_variable>
#include <fennory/write/engine.hpp>
#include <mutex>
#include <stop_token>
#include <thread>
#include <utility>

namespace fennory::dispatch {
namespace {

using write::EngineError;
using write::WriteCommand;

// Frees dropped history on a thread of its own, so that the step which
// drops it need not wait: the inverse of a replace-all holds the runs of
// every paragraph it changed, and freeing them takes longer than the search.
// Entries are freed in the order they came; the thread is joined, with
// nothing left to free, when the program ends.
class Disposer {
public:
    void dispose(std::vector<WriteCommand> entries) {
        {
            const std::lock_guard lock(mutex_);
            pending_.push_back(std::move(entries));
            if (!worker_.joinable())
                worker_ = std::jthread([this](const std::stop_token& stop) { run(stop); });
        }
        ready_.notify_one();
    }

private:
    void run(const std::stop_token& stop) {
        std::unique_lock lock(mutex_);
        for (;;) {
            ready_.wait(lock, stop, [&] { return !pending_.empty(); });
            if (pending_.empty()) return;
            std::vector<std::vector<WriteCommand>> taken = std::exchange(pending_, {});
            lock.unlock();
            taken.clear();
            lock.lock();
        }
    }

    std::mutex mutex_;
    std::condition_variable_any ready_;
    std::vector<std::vector<WriteCommand>> pending_;
    // Last, so that it is joined before what it reads is destroyed.
    std::jthread worker_;
};

// A compound this long is a command over much of a long document. Shorter
// history is freed at once: the thread's frees contend with the next
// step's allocations, which cost a replace-all over 2,000 paragraphs more
// than freeing its history in place.
constexpr std::size_t disposed_apart = 8192;

void drop_redo(EditSession& session) {
    const bool large = std::ranges::any_of(session.redo_stack, [](const WriteCommand& entry) {
        const auto* compound = std::get_if<write::Compound>(&entry);
        return compound && compound->commands.size() >= disposed_apart;
    });
    if (!large) {
        session.redo_stack.clear();
        return;
    }
    static Disposer disposer;
    disposer.dispose(std::exchange(session.redo_stack, {}));
}

PatchEnvelope envelope_of(const EditSession& session, write::Patch patch) {
    return {.revision = session.revision,
            .patch = std::move(patch),
            .canUndo = session.can_undo(),
            .canRedo = session.can_redo(),
            .dirty = session.dirty()};
}

// Keeps the undo stack within its limit, dropping the oldest entries; the
// saved marker follows the entries it counted.
void trim_undo(EditSession& session) {
    if (session.undo_stack.size() <= EditSession::undo_limit) return;
    const std::uint64_t excess = session.undo_stack.size() - EditSession::undo_limit;
    session.undo_stack.erase(session.undo_stack.begin(),
                             session.undo_stack.begin() + static_cast<std::ptrdiff_t>(excess));
    if (session.saved_marker) {
        if (*session.saved_marker < excess)
            session.saved_marker.reset();
        else
            *session.saved_marker -= excess;
    }
}

// Pops from one stack, applies, pushes the inverse on the other.
std::expected<std::optional<PatchEnvelope>, EngineError> history_step(EditSession& session,
                                                                      bool undo) {
    auto& from = undo ? session.undo_stack : session.redo_stack;
    auto& to = undo ? session.redo_stack : session.undo_stack;
    if (from.empty()) return std::nullopt;
    WriteCommand entry = std::move(from.back());
    from.pop_back();
    auto applied = write::apply_consuming(session.state, entry);
    if (!applied) {
        from.push_back(std::move(entry));
        return std::unexpected(std::move(applied.error()));
    }
    to.push_back(std::move(applied->inverse));
    if (!undo) trim_undo(session);
    ++session.revision;
    return envelope_of(session, std::move(applied->patch));
}

// Runs one group of undo (or redo) steps. Should a step fail, the steps
// already taken are replayed the other way, so the request changes nothing
// the page has not seen; the revision is put back with them.
std::expected<PatchEnvelope, EngineError> group_step(EditSession& session, bool undo) {
    auto& groups = session.state.undo_groups;
    if (undo) groups.last_key = {};
    auto& sizes = undo ? groups.undo_sizes : groups.redo_sizes;
    auto& other_sizes = undo ? groups.redo_sizes : groups.undo_sizes;
    std::uint64_t count = 1;
    if (!sizes.empty()) {
        count = std::max<std::uint64_t>(sizes.back(), 1);
        sizes.pop_back();
    }
    const std::uint64_t revision = session.revision;
    std::optional<PatchEnvelope> gathered;
    std::uint64_t done = 0;
    for (; done < count; ++done) {
        auto step = history_step(session, undo);
        if (!step) {
            sizes.push_back(count);
            for (std::uint64_t back = 0; back < done; ++back) {
                // The inverses just pushed replay cleanly onto the state they
                // came from; a failure here leaves what was reached.
                if (auto replayed = history_step(session, !undo); !replayed) break;
            }
            session.revision = revision;
            return std::unexpected(std::move(step.error()));
        }
        if (!*step) break;
        if (!gathered) {
            gathered = std::move(**step);
        } else {
            write::merge_patches(gathered->patch, std::move((*step)->patch));
            gathered->revision = (*step)->revision;
            gathered->canUndo = (*step)->canUndo;
            gathered->canRedo = (*step)->canRedo;
            gathered->dirty = (*step)->dirty;
        }
    }
    if (done > 0) other_sizes.push_back(done);
    if (!gathered) return session.envelope();
    return std::move(*gathered);
}

} // namespace

PatchEnvelope EditSession::envelope() const {
    return envelope_of(*this, {});
}

std::expected<PatchEnvelope, EngineError> apply_step(EditSession& session, WriteCommand command) {
    auto applied = write::apply_consuming(session.state, command);
    if (!applied) return std::unexpected(std::move(applied.error()));
    if (session.saved_marker && *session.saved_marker > session.undo_stack.size())
        session.saved_marker.reset();
    drop_redo(session);
    session.undo_stack.push_back(std::move(applied->inverse));
    trim_undo(session);
    ++session.revision;
    return envelope_of(session, std::move(applied->patch));
}

std::expected<std::optional<PatchEnvelope>, EngineError> undo_step(EditSession& session) {
    return history_step(session, true);
}

std::expected<std::optional<PatchEnvelope>, EngineError> redo_step(EditSession& session) {
    return history_step(session, false);
}

std::expected<PatchEnvelope, EngineError> grouped_apply(EditSession& session,
                                                        WriteCommand command) {
    const write::MergeKey key = write::undo_merge_key(command);
    const auto& groups = session.state.undo_groups;
    const write::UndoMergeKey& last = groups.last_key;
    bool merge = last.kind != write::UndoMergeKey::Kind::None &&
                 key.key.kind != write::UndoMergeKey::Kind::None && key.direct &&
                 !groups.undo_sizes.empty() && key.key.kind == last.kind &&
                 key.key.block == last.block;
    if (merge) {
        if (const auto* insert = std::get_if<write::InsertText>(&command))
            merge = insert->offset == last.offset;
        else if (const auto* remove = std::get_if<write::DeleteText>(&command))
            merge = remove->to == last.offset || remove->from == last.offset;
    }
    auto stepped = apply_step(session, std::move(command));
    if (!stepped) return stepped;
    write::record_undo_group(session.state.undo_groups, key.key, merge, EditSession::undo_limit);
    return stepped;
}

std::expected<PatchEnvelope, EngineError> group_undo(EditSession& session) {
    return group_step(session, true);
}

std::expected<PatchEnvelope, EngineError> group_redo(EditSession& session) {
    return group_step(session, false);
}

void replace_state(EditSession& session, write::DocState state) {
    session.state = std::move(state);
    session.undo_stack.clear();
    session.redo_stack.clear();
    session.saved_marker = 0;
    ++session.revision;
}

void mark_saved(EditSession& session) {
    session.saved_marker = session.undo_stack.size();
}

} // namespace fennory::dispatch
