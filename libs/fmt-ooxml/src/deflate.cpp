#include "deflate.hpp"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>

namespace fennory::ooxml {
namespace detail {

ChunkDeflate::ChunkDeflate() {
    ok_ = deflateInit2(&stream_, deflate_level, Z_DEFLATED, -MAX_WBITS, MAX_MEM_LEVEL,
                       Z_DEFAULT_STRATEGY) == Z_OK;
}

ChunkDeflate::~ChunkDeflate() {
    deflateEnd(&stream_);
}

bool ChunkDeflate::add(std::span<const std::uint8_t> window, std::span<const std::uint8_t> chunk,
                       bool last, DeflatedBytes& out) {
    if (!ok_ || deflateReset(&stream_) != Z_OK) return false;
    if (!window.empty() &&
        deflateSetDictionary(&stream_, window.data(), static_cast<uInt>(window.size())) != Z_OK)
        return false;
    // The bound covers the end of the stream; the flush's stored block
    // takes at most a few bytes more.
    const std::size_t bound = deflateBound(&stream_, chunk.size()) + 16;
    if (scratch_.size() < bound) scratch_.resize(bound);
    stream_.next_in = const_cast<Bytef*>(chunk.data());
    stream_.avail_in = static_cast<uInt>(chunk.size());
    stream_.next_out = scratch_.data();
    stream_.avail_out = static_cast<uInt>(scratch_.size());
    const int status = deflate(&stream_, last ? Z_FINISH : Z_SYNC_FLUSH);
    // A flush is whole once it leaves room unused.
    if (status != (last ? Z_STREAM_END : Z_OK) || stream_.avail_in != 0 || stream_.avail_out == 0)
        return false;
    out.bytes.insert(out.bytes.end(), scratch_.data(), stream_.next_out);
    // zlib takes a null buffer for a request of the checksum's start value.
    if (!chunk.empty())
        out.crc = static_cast<std::uint32_t>(crc32_combine(
            out.crc, crc32_z(0, chunk.data(), chunk.size()), static_cast<z_off_t>(chunk.size())));
    out.size += chunk.size();
    return true;
}

std::optional<DeflatedBytes> deflate_part(std::span<const std::uint8_t> data) {
    ChunkDeflate deflate;
    DeflatedBytes out;
    std::size_t at = 0;
    do {
        const std::size_t length = std::min(deflate_chunk, data.size() - at);
        const std::size_t window = std::min(at, deflate_window);
        if (!deflate.add(data.subspan(at - window, window), data.subspan(at, length),
                         at + length == data.size(), out))
            return std::nullopt;
        at += length;
    } while (at < data.size());
    return out;
}

} // namespace detail

struct PartDeflater::State {
    // A chunk to deflate: the window before it, then the chunk itself.
    struct Task {
        std::size_t index = 0;
        std::vector<std::uint8_t> bytes;
        std::size_t window = 0;
        bool last = false;
    };
    struct Done {
        bool ok = false;
        DeflatedBytes deflated;
    };

    std::uint64_t appended = 0;
    std::vector<std::uint8_t> filling; // the window before the chunk being filled, then the chunk
    std::size_t window = 0;
    detail::ChunkDeflate deflate; // the appending thread's own
    std::size_t most_threads = 0;
    std::vector<std::thread> workers;

    std::mutex mutex;
    std::condition_variable queued;
    std::condition_variable finished;
    std::deque<Task> tasks;
    std::vector<Done> done; // by chunk, in order
    std::size_t done_count = 0;
    std::size_t idle = 0;
    bool closed = false;
    std::vector<std::vector<std::uint8_t>> spare; // deflated chunks' room, kept for reuse

    // Deflates `task` with the lock released; the lock is held again after.
    void run(std::unique_lock<std::mutex>& lock, detail::ChunkDeflate& with, Task task) {
        lock.unlock();
        Done result;
        const std::span<const std::uint8_t> bytes = task.bytes;
        result.ok = with.add(bytes.first(task.window), bytes.subspan(task.window), task.last,
                             result.deflated);
        lock.lock();
        done[task.index] = std::move(result);
        ++done_count;
        spare.push_back(std::move(task.bytes));
        finished.notify_all();
    }

    void work() {
        detail::ChunkDeflate own;
        std::unique_lock lock(mutex);
        for (;;) {
            ++idle;
            queued.wait(lock, [this] { return closed || !tasks.empty(); });
            --idle;
            if (closed) return;
            Task task = std::move(tasks.front());
            tasks.pop_front();
            run(lock, own, std::move(task));
        }
    }

    // Deflates the oldest waiting chunk on this thread; false when none waits.
    bool help() {
        std::unique_lock lock(mutex);
        if (tasks.empty()) return false;
        Task task = std::move(tasks.front());
        tasks.pop_front();
        run(lock, deflate, std::move(task));
        return true;
    }

    // Hands the chunk being filled to the threads and starts the next one
    // with the window it ends with.
    void submit(bool last) {
        Task task{.index = 0, .bytes = std::move(filling), .window = window, .last = last};
        filling.clear();
        bool start = false;
        {
            const std::lock_guard lock(mutex);
            if (!spare.empty()) {
                filling = std::move(spare.back());
                spare.pop_back();
                filling.clear();
            }
            if (!last) {
                const auto end = task.bytes.end();
                filling.assign(end - static_cast<std::ptrdiff_t>(detail::deflate_window), end);
                window = filling.size();
            }
            task.index = done.size();
            done.emplace_back();
            tasks.push_back(std::move(task));
            // The last chunk is the finishing thread's: a part of one chunk
            // starts no thread.
            start = !last && idle == 0 && workers.size() < most_threads;
        }
        queued.notify_one();
        if (start) {
            try {
                workers.emplace_back([this] { work(); });
            } catch (const std::system_error&) {
                most_threads = workers.size(); // no thread to be had: this one deflates
            }
        }
        // What waits is bounded, and so is its memory: past one chunk for
        // each thread, this thread deflates one itself.
        bool behind = false;
        {
            const std::lock_guard lock(mutex);
            behind = tasks.size() > workers.size();
        }
        if (behind) help();
    }

    // Ends the threads, dropping what waits.
    void close() {
        {
            const std::lock_guard lock(mutex);
            closed = true;
            tasks.clear();
        }
        queued.notify_all();
        for (std::thread& worker : workers)
            worker.join();
        workers.clear();
    }
};

PartDeflater::PartDeflater(std::size_t threads) : state_(std::make_unique<State>()) {
    state_->most_threads = threads;
}

std::size_t PartDeflater::machine_threads() {
    return std::max(1U, std::thread::hardware_concurrency()) - 1;
}

PartDeflater::~PartDeflater() {
    state_->close();
}

void PartDeflater::append(std::span<const std::uint8_t> piece) {
    State& state = *state_;
    state.appended += piece.size();
    while (!piece.empty()) {
        // A full chunk goes once more input comes, so that the last chunk is
        // empty only when the whole part is.
        if (state.filling.size() - state.window == detail::deflate_chunk) state.submit(false);
        state.filling.reserve(detail::deflate_window + detail::deflate_chunk);
        const std::size_t room = detail::deflate_chunk - (state.filling.size() - state.window);
        const auto now = piece.first(std::min(room, piece.size()));
        state.filling.insert(state.filling.end(), now.begin(), now.end());
        piece = piece.subspan(now.size());
    }
}

std::uint64_t PartDeflater::appended() const {
    return state_->appended;
}

std::optional<DeflatedBytes> PartDeflater::finish() {
    State& state = *state_;
    state.submit(true);
    while (state.help()) {
    }
    {
        std::unique_lock lock(state.mutex);
        state.finished.wait(lock, [&] { return state.done_count == state.done.size(); });
    }
    state.close();
    std::size_t total = 0;
    for (const State::Done& chunk : state.done)
        total += chunk.deflated.bytes.size();
    DeflatedBytes whole;
    whole.bytes.reserve(total);
    for (const State::Done& chunk : state.done) {
        if (!chunk.ok) return std::nullopt;
        whole.bytes.insert(whole.bytes.end(), chunk.deflated.bytes.begin(),
                           chunk.deflated.bytes.end());
        whole.crc = static_cast<std::uint32_t>(crc32_combine(
            whole.crc, chunk.deflated.crc, static_cast<z_off_t>(chunk.deflated.size)));
        whole.size += chunk.deflated.size;
    }
    return whole;
}

} // namespace fennory::ooxml
