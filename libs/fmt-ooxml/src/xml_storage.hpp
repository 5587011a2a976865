#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <string_view>
#include <sys/mman.h>
#include <vector>

namespace fennory::ooxml::detail {

// Bump allocation in blocks that never move and are released all at once,
// so a tree of any size costs a few allocations and no walk to free it.
// Nothing placed here is ever destroyed: elements in it own no storage.
class XmlStorage {
public:
    // `alignment` is a power of two.
    char* allocate_bytes(std::size_t size, std::size_t alignment) {
        size = (size + word - 1) & ~(word - 1);
        std::size_t skip = padding(alignment);
        if (skip + size > left_) {
            make_room(size + alignment);
            skip = padding(alignment);
        }
        char* const result = next_ + skip;
        next_ = result + size;
        left_ -= skip + size;
        return result;
    }

    // How large the tree is to be, from the part's size: a large one gets
    // blocks that fill huge pages and hold it whole, instead of a run of
    // growing ones, each a call for memory and a partly used end; a small
    // one takes pieces of the heap. Only the pages used are ever touched.
    void expect(std::size_t part_bytes) {
        block_size_ = std::clamp(part_bytes * tree_bytes_per_part_byte, block_size_, largest_block);
    }

    // Room for `count` objects, not yet constructed.
    template <class T>
    T* allocate(std::size_t count) {
        return reinterpret_cast<T*>(allocate_bytes(count * sizeof(T), alignof(T)));
    }

    // Room for one more object at the end of `list`, which holds `count`
    // and is what the storage gave out last (none when `count` is 0): a
    // list whose length is learnt as it is read needs no copy to be kept.
    // When the block is full the list moves whole, so `list` may change.
    template <class T>
    T* append(T*& list, std::size_t count) {
        static_assert(sizeof(T) % word == 0);
        if (count == 0) return list = allocate<T>(1);
        if (left_ < sizeof(T)) {
            list = reinterpret_cast<T*>(regrow(list, count * sizeof(T), sizeof(T), alignof(T)));
        } else {
            next_ += sizeof(T);
            left_ -= sizeof(T);
        }
        return list + count;
    }

    // Bytes the tree views in place, held until the tree goes.
    char* adopt(std::vector<std::uint8_t>&& bytes) {
        adopted_ = std::move(bytes);
        return reinterpret_cast<char*>(adopted_.data());
    }

    std::string_view copy(std::string_view text) {
        if (text.empty()) return {};
        char* const bytes = allocate_bytes(text.size(), 1);
        std::memcpy(bytes, text.data(), text.size());
        return {bytes, text.size()};
    }

private:
    struct Free {
        void operator()(char* block) const { std::free(block); }
    };

    // Every allocation starts and ends on a multiple of `word`: what a tree
    // holds most, attributes and child lists, is aligned to no more, so
    // their room is taken without a padding worked out each time.
    static constexpr std::size_t word = 4;
    std::size_t padding(std::size_t alignment) const {
        if (alignment <= word) return 0;
        return (0 - reinterpret_cast<std::uintptr_t>(next_)) & (alignment - 1);
    }

    // Out of line, so that the common path of allocate_bytes inlines.
    // `left_` ends where the block's pages are known to be present: a page
    // touched for the first time costs a fault, and asking the kernel for
    // a run of them at once costs about half as much a page. The run ahead
    // is short, so a tree that stops early leaves little unused.
    [[gnu::noinline]] void make_room(std::size_t least) {
        if (static_cast<std::size_t>(end_ - next_) < least) add_block(least);
        const std::size_t ready = std::min(static_cast<std::size_t>(end_ - next_),
                                           std::max(least, left_ + populate_step));
        populate(next_ + left_, next_ + ready);
        left_ = ready;
    }

    // The last allocation, `size` bytes at `last`, taken back and given out
    // again `more` bytes longer: in place when the block has room for it.
    [[gnu::noinline]] char* regrow(void* last, std::size_t size, std::size_t more,
                                   std::size_t alignment) {
        char* const from = static_cast<char*>(last);
        next_ = from;
        left_ += size;
        char* const to = allocate_bytes(size + more, alignment);
        if (to != from) std::memcpy(to, from, size);
        return to;
    }

    // Whole pages inside the range only; a kernel without the advice
    // leaves the pages to fault as they are touched.
    static void populate(char* from, char* to) {
        const auto first = (reinterpret_cast<std::uintptr_t>(from) + page - 1) & ~(page - 1);
        const auto last = reinterpret_cast<std::uintptr_t>(to) & ~(page - 1);
        if (last > first)
            ::madvise(reinterpret_cast<void*>(first), last - first, MADV_POPULATE_WRITE);
    }

    void add_block(std::size_t least) {
        char* block = nullptr;
        char* taken = nullptr; // what the heap gave, freed with the tree
        std::size_t size = std::max(least, heap_block);
        std::size_t huge = 0;
        if (block_size_ < huge_page) {
            // A tree smaller than a huge page takes its blocks from the heap
            // in pieces: a mapping of its own comes with no page present and
            // gives them all back when the tree goes, while the heap often
            // has pages present already and keeps them for the next tree.
            block = taken = static_cast<char*>(std::malloc(size));
        } else {
            // The whole huge pages a block fills are asked for as such: each
            // costs one fault instead of 512. The rest, up to the next huge
            // page, is reserved anyway: it is faulted in small pages only as
            // it is reached, so a tree a little larger than expected needs
            // no other block.
            size = std::max(least, block_size_);
            huge = size / huge_page * huge_page;
            size = (size + huge_page - 1) / huge_page * huge_page;
            //
            // The block is aligned inside a plain allocation a huge page
            // larger. The heap maps a block of its own for a request as
            // large as the largest it was given back, and aligned_alloc asks
            // for the size and the alignment on top but gives back only the
            // aligned part: every large tree was mapped afresh and all its
            // pages faulted in and cleared again. A plain request of the
            // same size is served from the pages the last tree left.
            taken = static_cast<char*>(std::malloc(size + huge_page));
            if (taken != nullptr) {
                block = taken + (0 - reinterpret_cast<std::uintptr_t>(taken)) % huge_page;
#ifdef MADV_HUGEPAGE
                ::madvise(block, huge, MADV_HUGEPAGE);
#endif
            }
            block_size_ = std::min(block_size_ * 2, largest_block);
        }
        if (block == nullptr) throw std::bad_alloc();
        blocks_.emplace_back(taken);
        next_ = block;
        left_ = huge;
        end_ = block + size;
    }

    static constexpr std::uintptr_t page = 4096;
    static constexpr std::size_t populate_step = std::size_t{64} << 10;
    static constexpr std::size_t huge_page = std::size_t{2} << 20;
    static constexpr std::size_t largest_block = std::size_t{8} << 20;
    // As large as a heap piece is kept: well below the size the heap maps
    // on its own.
    static constexpr std::size_t heap_block = std::size_t{32} << 10;
    // The part itself, and up to six times its size for the tree of a real
    // part (three to five for most): its elements, attributes and text
    // nodes. Room reserved and not reached is never touched, while a tree
    // that outgrows its block pays for a second one.
    static constexpr std::size_t tree_bytes_per_part_byte = 7;
    std::vector<std::unique_ptr<char, Free>> blocks_;
    std::vector<std::uint8_t> adopted_;
    char* next_ = nullptr;
    char* end_ = nullptr;
    std::size_t left_ = 0;
    std::size_t block_size_ = 4096;
};

} // namespace fennory::ooxml::detail
