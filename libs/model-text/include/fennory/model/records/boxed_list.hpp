#pragma once

// A list of values that each live in a box of their own, with the parts of
// std::vector's interface the model uses. Blocks are large (a paragraph is
// hundreds of bytes) and a story may hold a hundred thousand of them, so a
// vector of blocks moves every block after the edit point on each insert or
// erase; here only the boxes' addresses move. The addresses sit in a gap
// buffer: the free slots are kept where the last insert or erase was, so an
// edit moves only the addresses between it and the one before. Typing
// (Enter, Backspace, Enter again) stays in one place, and its edits cost the
// same in a long story as in a short one; an index maps across the gap and
// an iterator steps over it.
//
// The list is a plain value: copies are deep, equality compares the values
// in order, and it may be declared while T is incomplete (a table cell holds
// blocks). References to a value stay valid while other values are inserted
// or erased around it.

#include <algorithm>
#include <compare>
#include <cstddef>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <stdexcept>
#include <utility>

namespace fennory::model {

template <class T>
class BoxedList {
public:
    // Walks the boxes in order, stepping over the gap; the boxes themselves
    // are never changed through an iterator, only the values in them. An
    // iterator never points into the gap: the place just before it is the
    // slot just after it.
    template <bool Const>
    class Iterator {
    public:
        using iterator_concept = std::random_access_iterator_tag;
        using iterator_category = std::random_access_iterator_tag;
        using value_type = std::remove_const_t<T>;
        using difference_type = std::ptrdiff_t;
        using reference = std::conditional_t<Const, const T&, T&>;
        using pointer = std::conditional_t<Const, const T*, T*>;

        Iterator() = default;
        // An iterator converts to its const kind.
        operator Iterator<true>() const
            requires(!Const)
        {
            return Iterator<true>(slot_, gap_begin_, gap_end_);
        }

        reference operator*() const { return **slot_; }
        pointer operator->() const { return *slot_; }
        reference operator[](difference_type n) const { return *(*this + n); }

        Iterator& operator++() {
            if (++slot_ == gap_begin_) slot_ = gap_end_;
            return *this;
        }
        Iterator operator++(int) {
            Iterator was = *this;
            ++*this;
            return was;
        }
        Iterator& operator--() {
            if (slot_ == gap_end_) slot_ = gap_begin_;
            --slot_;
            return *this;
        }
        Iterator operator--(int) {
            Iterator was = *this;
            --*this;
            return was;
        }
        Iterator& operator+=(difference_type n) {
            T* const* to = slot_ + n;
            if (n >= 0 ? slot_ < gap_begin_ && to >= gap_begin_
                       : slot_ >= gap_end_ && to < gap_end_)
                to += n >= 0 ? gap_end_ - gap_begin_ : gap_begin_ - gap_end_;
            slot_ = to;
            return *this;
        }
        Iterator& operator-=(difference_type n) { return *this += -n; }
        friend Iterator operator+(Iterator it, difference_type n) { return it += n; }
        friend Iterator operator+(difference_type n, Iterator it) { return it += n; }
        friend Iterator operator-(Iterator it, difference_type n) { return it -= n; }
        friend difference_type operator-(const Iterator& a, const Iterator& b) {
            const difference_type across = (a.slot_ >= a.gap_end_) - (b.slot_ >= b.gap_end_);
            return (a.slot_ - b.slot_) - across * (a.gap_end_ - a.gap_begin_);
        }
        // Slots before the gap lie below those after it, so the addresses
        // keep the order of the places.
        friend bool operator==(const Iterator& a, const Iterator& b) { return a.slot_ == b.slot_; }
        friend auto operator<=>(const Iterator& a, const Iterator& b) {
            return std::compare_three_way{}(a.slot_, b.slot_);
        }

    private:
        friend class BoxedList;
        template <bool>
        friend class Iterator;
        Iterator(T* const* slot, T* const* gap_begin, T* const* gap_end)
            : slot_(slot), gap_begin_(gap_begin), gap_end_(gap_end) {}
        T* const* slot_ = nullptr;
        T* const* gap_begin_ = nullptr;
        T* const* gap_end_ = nullptr;
    };

    using value_type = T;
    using size_type = std::size_t;
    using difference_type = std::ptrdiff_t;
    using reference = T&;
    using const_reference = const T&;
    using iterator = Iterator<false>;
    using const_iterator = Iterator<true>;
    using reverse_iterator = std::reverse_iterator<iterator>;
    using const_reverse_iterator = std::reverse_iterator<const_iterator>;

    BoxedList() = default;
    BoxedList(std::initializer_list<T> values) : BoxedList(values.begin(), values.end()) {}
    template <std::input_iterator It>
    BoxedList(It first, It last) : BoxedList() {
        insert(end(), first, last);
    }
    // Delegates first, so that a copy failing half-way frees what it made.
    BoxedList(const BoxedList& other) : BoxedList() {
        reserve(other.size());
        for (const T& value : other)
            slots_[gap_begin_++] = new T(value);
    }
    BoxedList(BoxedList&& other) noexcept
        : slots_(std::move(other.slots_)), capacity_(std::exchange(other.capacity_, 0)),
          gap_begin_(std::exchange(other.gap_begin_, 0)),
          gap_end_(std::exchange(other.gap_end_, 0)) {}
    BoxedList& operator=(const BoxedList& other) {
        if (this != &other) *this = BoxedList(other);
        return *this;
    }
    BoxedList& operator=(BoxedList&& other) noexcept {
        if (this != &other) {
            BoxedList taken(std::move(other));
            swap(taken);
        }
        return *this;
    }
    ~BoxedList() { free_all(); }

    size_type size() const { return capacity_ - gap_size(); }
    bool empty() const { return size() == 0; }
    size_type capacity() const { return capacity_; }
    void reserve(size_type count) {
        if (count > capacity_) reallocate(count);
    }

    T& operator[](size_type i) { return *slots_[slot_index(i)]; }
    const T& operator[](size_type i) const { return *slots_[slot_index(i)]; }
    T& at(size_type i) { return (*this)[checked(i)]; }
    const T& at(size_type i) const { return (*this)[checked(i)]; }
    T& front() { return (*this)[0]; }
    const T& front() const { return (*this)[0]; }
    T& back() { return (*this)[size() - 1]; }
    const T& back() const { return (*this)[size() - 1]; }

    iterator begin() { return place_at<false>(0); }
    iterator end() { return place_at<false>(size()); }
    const_iterator begin() const { return place_at<true>(0); }
    const_iterator end() const { return place_at<true>(size()); }
    const_iterator cbegin() const { return begin(); }
    const_iterator cend() const { return end(); }
    reverse_iterator rbegin() { return reverse_iterator(end()); }
    reverse_iterator rend() { return reverse_iterator(begin()); }
    const_reverse_iterator rbegin() const { return const_reverse_iterator(end()); }
    const_reverse_iterator rend() const { return const_reverse_iterator(begin()); }

    template <class... Args>
    iterator emplace(const_iterator at, Args&&... args) {
        return place(index_of(at), std::make_unique<T>(std::forward<Args>(args)...));
    }
    iterator insert(const_iterator at, const T& value) { return emplace(at, value); }
    iterator insert(const_iterator at, T&& value) { return emplace(at, std::move(value)); }
    template <std::input_iterator It>
    iterator insert(const_iterator at, It first, It last) {
        const size_type offset = index_of(at);
        BoxedList made;
        for (; first != last; ++first)
            made.emplace_back(*first);
        make_room(offset, made.size());
        for (size_type i = 0; i < made.size(); ++i)
            slots_[gap_begin_++] = made.slots_[made.slot_index(i)];
        made.gap_begin_ = 0;
        return place_at<false>(offset);
    }
    iterator insert(const_iterator at, std::initializer_list<T> values) {
        return insert(at, values.begin(), values.end());
    }
    template <class... Args>
    T& emplace_back(Args&&... args) {
        return *place(size(), std::make_unique<T>(std::forward<Args>(args)...));
    }
    void push_back(const T& value) { emplace_back(value); }
    void push_back(T&& value) { emplace_back(std::move(value)); }

    iterator erase(const_iterator at) { return erase(at, at + 1); }
    iterator erase(const_iterator first, const_iterator last) {
        const size_type from = index_of(first);
        const size_type to = index_of(last);
        const size_type count = to - from;
        for (size_type i = from; i < to; ++i)
            delete slots_[slot_index(i)];
        // The gap grows over the erased slots from whichever end of them
        // lies nearer.
        if (distance(gap_begin_, to) < distance(gap_begin_, from)) {
            move_gap(to);
            gap_begin_ -= count;
        } else {
            move_gap(from);
            gap_end_ += count;
        }
        return place_at<false>(from);
    }
    void pop_back() { erase(end() - 1); }
    void clear() {
        free_all();
        gap_begin_ = 0;
        gap_end_ = capacity_;
    }
    // Erases the values `pred` holds for, in one pass; the number erased.
    template <class Pred>
    friend size_type erase_if(BoxedList& list, Pred pred) {
        list.move_gap(list.size());
        size_type kept = 0;
        for (size_type i = 0; i < list.gap_begin_; ++i) {
            T* value = list.slots_[i];
            if (pred(std::as_const(*value)))
                delete value;
            else
                list.slots_[kept++] = value;
        }
        return std::exchange(list.gap_begin_, kept) - kept;
    }
    void swap(BoxedList& other) noexcept {
        std::swap(slots_, other.slots_);
        std::swap(capacity_, other.capacity_);
        std::swap(gap_begin_, other.gap_begin_);
        std::swap(gap_end_, other.gap_end_);
    }
    friend void swap(BoxedList& a, BoxedList& b) noexcept { a.swap(b); }

    friend bool operator==(const BoxedList& a, const BoxedList& b) {
        return std::ranges::equal(a, b);
    }

private:
    static size_type distance(size_type a, size_type b) { return a < b ? b - a : a - b; }
    size_type gap_size() const { return gap_end_ - gap_begin_; }
    size_type slot_index(size_type i) const { return i < gap_begin_ ? i : i + gap_size(); }
    size_type checked(size_type i) const {
        if (i >= size()) throw std::out_of_range("BoxedList::at");
        return i;
    }
    template <bool Const>
    Iterator<Const> place_at(size_type i) const {
        T* const* slots = slots_.get();
        return Iterator<Const>(slots + slot_index(i), slots + gap_begin_, slots + gap_end_);
    }
    size_type index_of(const_iterator at) const {
        const auto slot = static_cast<size_type>(at.slot_ - slots_.get());
        return slot < gap_end_ ? slot : slot - gap_size();
    }

    // Brings the gap to place `at`, moving the addresses between.
    void move_gap(size_type at) {
        T** slots = slots_.get();
        if (gap_size() == 0) {
            gap_begin_ = gap_end_ = at;
        } else if (at < gap_begin_) {
            std::copy_backward(slots + at, slots + gap_begin_, slots + gap_end_);
            gap_end_ -= gap_begin_ - at;
            gap_begin_ = at;
        } else if (at > gap_begin_) {
            const size_type count = at - gap_begin_;
            std::copy(slots + gap_end_, slots + gap_end_ + count, slots + gap_begin_);
            gap_begin_ = at;
            gap_end_ += count;
        }
    }
    // A gap of at least `count` slots at place `at`.
    void make_room(size_type at, size_type count) {
        move_gap(at);
        if (gap_size() < count) reallocate(std::max(2 * capacity_, size() + count));
    }
    // New storage of `count` slots, the gap widened where it stands.
    void reallocate(size_type count) {
        auto slots = std::make_unique_for_overwrite<T*[]>(count);
        const size_type after = capacity_ - gap_end_;
        std::copy(slots_.get(), slots_.get() + gap_begin_, slots.get());
        std::copy(slots_.get() + gap_end_, slots_.get() + capacity_, slots.get() + count - after);
        slots_ = std::move(slots);
        gap_end_ = count - after;
        capacity_ = count;
    }
    // The list owns the box once its address is in place.
    iterator place(size_type at, std::unique_ptr<T> box) {
        make_room(at, 1);
        slots_[gap_begin_++] = box.release();
        return place_at<false>(at);
    }
    void free_all() {
        for (size_type i = 0; i < gap_begin_; ++i)
            delete slots_[i];
        for (size_type i = gap_end_; i < capacity_; ++i)
            delete slots_[i];
    }

    std::unique_ptr<T*[]> slots_;
    size_type capacity_ = 0;
    // The free slots: [gap_begin_, gap_end_).
    size_type gap_begin_ = 0;
    size_type gap_end_ = 0;
};

} // namespace fennory::model
