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

Deflate::Deflate() {
    ok_ = deflateInit2(&stream_, deflate_level, Z_DEFLATED, -MAX_WBITS, MAX_MEM_LEVEL,
                       Z_DEFAULT_STRATEGY) == Z_OK;
}

Deflate::~Deflate() {
    deflateEnd(&stream_);
}

bool Deflate::add(std::span<const std::uint8_t> piece, bool last) {
    if (!ok_) return false;
    // zlib takes a null buffer for a request of the checksum's start value.
    if (!piece.empty())
        out_.crc = static_cast<std::uint32_t>(crc32_z(out_.crc, piece.data(), piece.size()));
    out_.size += piece.size();
    std::vector<std::uint8_t>& bytes = out_.bytes;
    // The output grows as it fills rather than taking the worst case at
    // once: parts shrink to a fraction, and the room would be zeroed.
    const std::size_t room =
        std::min<std::size_t>(deflateBound(&stream_, piece.size()), piece.size() / 8 + 4096);
    if (bytes.size() < stream_.total_out + room) bytes.resize(stream_.total_out + room);
    // zlib counts in 32 bits per call: larger pieces go in steps.
    constexpr std::size_t step = std::size_t{1} << 30;
    const std::uint8_t* in = piece.data();
    std::size_t in_left = piece.size();
    for (;;) {
        if (stream_.avail_in == 0 && in_left != 0) {
            const std::size_t now = std::min(in_left, step);
            stream_.next_in = const_cast<Bytef*>(in);
            stream_.avail_in = static_cast<uInt>(now);
            in += now;
            in_left -= now;
        }
        if (stream_.total_out == bytes.size()) {
            const std::size_t unread = in_left + stream_.avail_in;
            bytes.resize(
                bytes.size() +
                std::max<std::size_t>(
                    4096, std::min<std::size_t>(bytes.size(), deflateBound(&stream_, unread))));
        }
        stream_.next_out = bytes.data() + stream_.total_out;
        stream_.avail_out = static_cast<uInt>(std::min(bytes.size() - stream_.total_out, step));
        const int status = deflate(&stream_, last && in_left == 0 ? Z_FINISH : Z_NO_FLUSH);
        if (status == Z_STREAM_END) {
            bytes.resize(stream_.total_out);
            return true;
        }
        // Without a last piece, zlib reports that it cannot go on once it has
        // taken all the input and given all the output it can.
        if (status != Z_OK && !(status == Z_BUF_ERROR && !last)) {
            ok_ = false;
            return false;
        }
        if (!last && in_left == 0 && stream_.avail_in == 0 && stream_.avail_out != 0) return true;
    }
}

} // namespace detail

struct PartDeflater::State {
    detail::Deflate deflate;
    std::mutex mutex;
    std::condition_variable changed;
    std::deque<std::vector<std::uint8_t>> pieces; // appended, not yet deflated
    std::vector<std::vector<std::uint8_t>> spare; // deflated, their room kept for reuse
    bool closed = false;
    bool ok = true;
    std::uint64_t appended = 0;
    std::thread worker;

    void run() {
        std::unique_lock lock(mutex);
        for (;;) {
            changed.wait(lock, [this] { return closed || !pieces.empty(); });
            if (pieces.empty()) break;
            std::vector<std::uint8_t> piece = std::move(pieces.front());
            pieces.pop_front();
            lock.unlock();
            const bool added = deflate.add(piece, false);
            lock.lock();
            ok = ok && added;
            spare.push_back(std::move(piece));
        }
        lock.unlock();
        ok = deflate.add({}, true) && ok;
    }

    // Ends the worker once it has deflated every piece.
    void close() {
        if (!worker.joinable()) return;
        {
            const std::lock_guard lock(mutex);
            closed = true;
        }
        changed.notify_one();
        worker.join();
    }
};

PartDeflater::PartDeflater() : state_(std::make_unique<State>()) {}

PartDeflater::~PartDeflater() {
    state_->close();
}

void PartDeflater::append(std::span<const std::uint8_t> piece) {
    State& state = *state_;
    // The worker starts once the part has grown past a thread's share: a
    // short part is deflated in place, as appended.
    const bool crossing = state.appended <= detail::thread_share &&
                          state.appended + piece.size() > detail::thread_share;
    state.appended += piece.size();
    if (crossing) {
        try {
            state.worker = std::thread([&state] { state.run(); });
        } catch (const std::system_error&) {
            // No thread to be had: append deflates in place.
        }
    }
    if (!state.worker.joinable()) {
        state.ok = state.deflate.add(piece, false) && state.ok;
        return;
    }
    std::vector<std::uint8_t> copy;
    {
        const std::lock_guard lock(state.mutex);
        if (!state.spare.empty()) {
            copy = std::move(state.spare.back());
            state.spare.pop_back();
        }
    }
    copy.assign(piece.begin(), piece.end());
    {
        const std::lock_guard lock(state.mutex);
        state.pieces.push_back(std::move(copy));
    }
    state.changed.notify_one();
}

std::uint64_t PartDeflater::appended() const {
    return state_->appended;
}

std::optional<DeflatedBytes> PartDeflater::finish() {
    State& state = *state_;
    if (state.worker.joinable()) {
        state.close();
    } else {
        state.ok = state.deflate.add({}, true) && state.ok;
    }
    if (!state.ok) return std::nullopt;
    return state.deflate.take();
}

} // namespace fennory::ooxml
