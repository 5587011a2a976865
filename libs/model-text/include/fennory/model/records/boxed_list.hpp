#pragma once

// A list of values that each live in a box of their own, with the parts of
// std::vector's interface the model uses. Blocks are large (a paragraph is
// hundreds of bytes) and a story may hold a hundred thousand of them, so a
// vector of blocks moves every block after the edit point on each insert or
// erase; here only the boxes' addresses move, in one memmove. The list is a
// plain value: copies are deep, equality compares the values in order, and
// it may be declared while T is incomplete (a table cell holds blocks).
// References to a value stay valid while other values are inserted or
// erased around it.

#include <algorithm>
#include <compare>
#include <cstddef>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <utility>
#include <vector>

namespace fennory::model {

template <class T>
class BoxedList {
public:
    // Walks the boxes in order; the boxes themselves are never changed
    // through an iterator, only the values in them.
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
            return Iterator<true>(slot_);
        }

        reference operator*() const { return **slot_; }
        pointer operator->() const { return *slot_; }
        reference operator[](difference_type n) const { return *slot_[n]; }

        Iterator& operator++() {
            ++slot_;
            return *this;
        }
        Iterator operator++(int) { return Iterator(slot_++); }
        Iterator& operator--() {
            --slot_;
            return *this;
        }
        Iterator operator--(int) { return Iterator(slot_--); }
        Iterator& operator+=(difference_type n) {
            slot_ += n;
            return *this;
        }
        Iterator& operator-=(difference_type n) {
            slot_ -= n;
            return *this;
        }
        friend Iterator operator+(Iterator it, difference_type n) { return it += n; }
        friend Iterator operator+(difference_type n, Iterator it) { return it += n; }
        friend Iterator operator-(Iterator it, difference_type n) { return it -= n; }
        friend difference_type operator-(const Iterator& a, const Iterator& b) {
            return a.slot_ - b.slot_;
        }
        friend bool operator==(const Iterator& a, const Iterator& b) { return a.slot_ == b.slot_; }
        friend auto operator<=>(const Iterator& a, const Iterator& b) {
            return std::compare_three_way{}(a.slot_, b.slot_);
        }

    private:
        friend class BoxedList;
        template <bool>
        friend class Iterator;
        explicit Iterator(T* const* slot) : slot_(slot) {}
        T* const* slot_ = nullptr;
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
        boxes_.reserve(other.size());
        for (const T* value : other.boxes_)
            boxes_.push_back(new T(*value));
    }
    BoxedList(BoxedList&& other) noexcept : boxes_(std::move(other.boxes_)) {}
    BoxedList& operator=(const BoxedList& other) {
        if (this != &other) *this = BoxedList(other);
        return *this;
    }
    BoxedList& operator=(BoxedList&& other) noexcept {
        if (this != &other) {
            free_all();
            boxes_ = std::move(other.boxes_);
            other.boxes_.clear();
        }
        return *this;
    }
    ~BoxedList() { free_all(); }

    size_type size() const { return boxes_.size(); }
    bool empty() const { return boxes_.empty(); }
    size_type capacity() const { return boxes_.capacity(); }
    void reserve(size_type count) { boxes_.reserve(count); }

    T& operator[](size_type i) { return *boxes_[i]; }
    const T& operator[](size_type i) const { return *boxes_[i]; }
    T& at(size_type i) { return *boxes_.at(i); }
    const T& at(size_type i) const { return *boxes_.at(i); }
    T& front() { return *boxes_.front(); }
    const T& front() const { return *boxes_.front(); }
    T& back() { return *boxes_.back(); }
    const T& back() const { return *boxes_.back(); }

    iterator begin() { return iterator(boxes_.data()); }
    iterator end() { return iterator(boxes_.data() + boxes_.size()); }
    const_iterator begin() const { return const_iterator(boxes_.data()); }
    const_iterator end() const { return const_iterator(boxes_.data() + boxes_.size()); }
    const_iterator cbegin() const { return begin(); }
    const_iterator cend() const { return end(); }
    reverse_iterator rbegin() { return reverse_iterator(end()); }
    reverse_iterator rend() { return reverse_iterator(begin()); }
    const_reverse_iterator rbegin() const { return const_reverse_iterator(end()); }
    const_reverse_iterator rend() const { return const_reverse_iterator(begin()); }

    template <class... Args>
    iterator emplace(const_iterator at, Args&&... args) {
        return place(at, std::make_unique<T>(std::forward<Args>(args)...));
    }
    iterator insert(const_iterator at, const T& value) { return emplace(at, value); }
    iterator insert(const_iterator at, T&& value) { return emplace(at, std::move(value)); }
    template <std::input_iterator It>
    iterator insert(const_iterator at, It first, It last) {
        const auto offset = index_of(at);
        BoxedList made;
        for (; first != last; ++first)
            made.emplace_back(*first);
        boxes_.insert(boxes_.begin() + offset, made.boxes_.begin(), made.boxes_.end());
        made.boxes_.clear();
        return begin() + offset;
    }
    iterator insert(const_iterator at, std::initializer_list<T> values) {
        return insert(at, values.begin(), values.end());
    }
    template <class... Args>
    T& emplace_back(Args&&... args) {
        return *place(end(), std::make_unique<T>(std::forward<Args>(args)...));
    }
    void push_back(const T& value) { emplace_back(value); }
    void push_back(T&& value) { emplace_back(std::move(value)); }

    iterator erase(const_iterator at) { return erase(at, at + 1); }
    iterator erase(const_iterator first, const_iterator last) {
        const auto from = boxes_.begin() + index_of(first);
        const auto to = boxes_.begin() + index_of(last);
        for (auto it = from; it != to; ++it)
            delete *it;
        return iterator(boxes_.data() + (boxes_.erase(from, to) - boxes_.begin()));
    }
    void pop_back() {
        delete boxes_.back();
        boxes_.pop_back();
    }
    void clear() {
        free_all();
        boxes_.clear();
    }
    // Erases the values `pred` holds for, in one pass; the number erased.
    template <class Pred>
    friend size_type erase_if(BoxedList& list, Pred pred) {
        return std::erase_if(list.boxes_, [&](T* value) {
            if (!pred(std::as_const(*value))) return false;
            delete value;
            return true;
        });
    }
    void swap(BoxedList& other) noexcept { boxes_.swap(other.boxes_); }
    friend void swap(BoxedList& a, BoxedList& b) noexcept { a.swap(b); }

    friend bool operator==(const BoxedList& a, const BoxedList& b) {
        return std::ranges::equal(a, b);
    }

private:
    difference_type index_of(const_iterator at) const { return at.slot_ - boxes_.data(); }
    // The list owns the box once its address is in place.
    iterator place(const_iterator at, std::unique_ptr<T> box) {
        const auto offset = index_of(at);
        boxes_.insert(boxes_.begin() + offset, box.get());
        box.release();
        return begin() + offset;
    }
    void free_all() {
        for (T* value : boxes_)
            delete value;
    }

    std::vector<T*> boxes_;
};

} // namespace fennory::model
