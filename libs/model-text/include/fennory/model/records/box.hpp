#pragma once

#include <memory>
#include <optional>
#include <type_traits>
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

// An optional value kept on the heap, with std::optional's interface: an
// absent one costs one null pointer and allocates nothing, so a record can
// hold large members that few values set (the run formatting of a
// paragraph mark, a table's borders) without carrying their size. Copies
// are deep, equality compares the values, and a moved-from one is absent.
template <class T>
class OptionalBox {
    template <class U>
    static constexpr bool is_value_source =
        std::is_constructible_v<T, U&&> && !std::is_same_v<std::remove_cvref_t<U>, OptionalBox> &&
        !std::is_same_v<std::remove_cvref_t<U>, std::optional<T>> &&
        !std::is_same_v<std::remove_cvref_t<U>, std::nullopt_t>;

public:
    using value_type = T;

    OptionalBox() noexcept = default;
    OptionalBox(std::nullopt_t) noexcept {}
    // Implicit, as std::optional's, so a value or anything a value is made
    // from is assigned as it is to a std::optional.
    template <class U = T>
        requires is_value_source<U>
    OptionalBox(U&& value) : value_(std::make_unique<T>(std::forward<U>(value))) {}
    OptionalBox(const std::optional<T>& other)
        : value_(other ? std::make_unique<T>(*other) : nullptr) {}
    OptionalBox(std::optional<T>&& other)
        : value_(other ? std::make_unique<T>(std::move(*other)) : nullptr) {}
    OptionalBox(const OptionalBox& other)
        : value_(other.value_ ? std::make_unique<T>(*other.value_) : nullptr) {}
    OptionalBox(OptionalBox&&) noexcept = default;
    OptionalBox& operator=(const OptionalBox& other) {
        if (this != &other) assign(other.get());
        return *this;
    }
    OptionalBox& operator=(OptionalBox&&) noexcept = default;
    OptionalBox& operator=(std::nullopt_t) noexcept {
        value_.reset();
        return *this;
    }
    template <class U = T>
        requires is_value_source<U>
    OptionalBox& operator=(U&& value) {
        if (value_) {
            *value_ = std::forward<U>(value);
        } else {
            value_ = std::make_unique<T>(std::forward<U>(value));
        }
        return *this;
    }
    OptionalBox& operator=(const std::optional<T>& other) {
        assign(other ? &*other : nullptr);
        return *this;
    }
    OptionalBox& operator=(std::optional<T>&& other) {
        if (!other) {
            value_.reset();
        } else {
            *this = std::move(*other);
        }
        return *this;
    }
    ~OptionalBox() = default;

    bool has_value() const noexcept { return value_ != nullptr; }
    explicit operator bool() const noexcept { return has_value(); }

    T& operator*() { return *value_; }
    const T& operator*() const { return *value_; }
    T* operator->() { return value_.get(); }
    const T* operator->() const { return value_.get(); }
    T& value() { return has_value() ? *value_ : throw std::bad_optional_access(); }
    const T& value() const { return has_value() ? *value_ : throw std::bad_optional_access(); }
    template <class U>
    T value_or(U&& fallback) const {
        return value_ ? *value_ : static_cast<T>(std::forward<U>(fallback));
    }

    template <class... Args>
    T& emplace(Args&&... args) {
        value_ = std::make_unique<T>(std::forward<Args>(args)...);
        return *value_;
    }
    void reset() noexcept { value_.reset(); }
    void swap(OptionalBox& other) noexcept { value_.swap(other.value_); }

    // The same value as a std::optional, for code that takes one.
    operator std::optional<T>() const { return value_ ? std::optional<T>(*value_) : std::nullopt; }

    friend bool operator==(const OptionalBox& a, const OptionalBox& b) {
        if (!a.value_ || !b.value_) return !a.value_ && !b.value_;
        return *a.value_ == *b.value_;
    }
    friend bool operator==(const OptionalBox& a, std::nullopt_t) noexcept { return !a.value_; }
    friend bool operator==(const OptionalBox& a, const std::optional<T>& b) {
        if (!a.value_ || !b) return !a.value_ && !b;
        return *a.value_ == *b;
    }
    template <class U>
        requires(!std::is_same_v<U, OptionalBox> && !std::is_same_v<U, std::optional<T>> &&
                 !std::is_same_v<U, std::nullopt_t>)
    friend bool operator==(const OptionalBox& a, const U& b) {
        return a.value_ && *a.value_ == b;
    }

private:
    T* get() const { return value_.get(); }
    void assign(const T* other) {
        if (!other) {
            value_.reset();
        } else if (value_) {
            *value_ = *other;
        } else {
            value_ = std::make_unique<T>(*other);
        }
    }

    std::unique_ptr<T> value_;
};

} // namespace fennory::model
