#pragma once

#include <memory>
#include <utility>

namespace fennory::model {

// Owns one value on the heap and copies it deeply, so that a large or
// recursive member keeps its holder small and still behaves as a plain
// value. A moved-from box is empty; it may only be assigned or destroyed
// (copies and comparisons of it are safe and see no value).
template <class T>
class Box {
public:
    // Holds a value-initialised T, so readers can fill a box in place.
    Box() : value_(std::make_unique<T>()) {}
    // Implicit, so a value converts wherever a box is expected.
    Box(T value) : value_(std::make_unique<T>(std::move(value))) {}
    Box(const Box& other) : value_(other.value_ ? std::make_unique<T>(*other.value_) : nullptr) {}
    Box(Box&&) noexcept = default;
    Box& operator=(const Box& other) {
        if (this != &other) value_ = other.value_ ? std::make_unique<T>(*other.value_) : nullptr;
        return *this;
    }
    Box& operator=(Box&&) noexcept = default;
    ~Box() = default;

    T& operator*() { return *value_; }
    const T& operator*() const { return *value_; }
    T* operator->() { return value_.get(); }
    const T* operator->() const { return value_.get(); }
    T* get() { return value_.get(); }
    const T* get() const { return value_.get(); }

    friend bool operator==(const Box& a, const Box& b) {
        if (!a.value_ || !b.value_) return !a.value_ && !b.value_;
        return *a.value_ == *b.value_;
    }

private:
    std::unique_ptr<T> value_;
};

} // namespace fennory::model
