#pragma once

#include <QString>
#include <optional>
#include <utility>
#include <variant>

namespace rs {

// What kind of failure it was, so that a window chooses its message by the
// kind and never by the reason's words.
enum class FailureKind {
    Database,  // a statement, the connection or the file failed
    NotFound,  // the row is not (or no longer) there
    Conflict,  // another counter changed it first
    Refused,   // a rule of the shop refuses it (a figure out of range, a closed job)
};

// Why an operation failed: its kind, and the reason for the log and for
// support, never shown to the clerk as it stands (the windows show the
// program's own messages).
struct Failure {
    QString reason;
    FailureKind kind = FailureKind::Database;
};

inline Failure fail(QString reason) { return Failure{std::move(reason)}; }
inline Failure fail(FailureKind kind, QString reason) { return Failure{std::move(reason), kind}; }

// The outcome of an operation: its value, or the reason it failed. A failed
// read is never mistaken for an empty one: an empty list is a value.
//
//     Result<PartPage> page = store.page(text);
//     if (!page) { ctx.message(kReadFailedText, ...); return; }
//     show(page->parts);
template <class T>
class [[nodiscard]] Result {
  public:
    Result(T value) : state_(std::in_place_index<0>, std::move(value)) {}
    Result(Failure failure) : state_(std::in_place_index<1>, std::move(failure)) {}

    bool ok() const { return state_.index() == 0; }
    explicit operator bool() const { return ok(); }

    // Only on a result that is ok.
    const T& value() const& { return std::get<0>(state_); }
    T& value() & { return std::get<0>(state_); }
    T&& value() && { return std::get<0>(std::move(state_)); }
    const T& operator*() const& { return value(); }
    T& operator*() & { return value(); }
    const T* operator->() const { return &value(); }
    T* operator->() { return &value(); }

    T value_or(T fallback) const { return ok() ? value() : std::move(fallback); }
    // Empty on a result that is ok.
    QString error() const { return ok() ? QString() : std::get<1>(state_).reason; }
    // Database on a result that is ok (ask ok() first).
    FailureKind kind() const { return ok() ? FailureKind::Database : std::get<1>(state_).kind; }
    Failure failure() const { return ok() ? Failure{} : std::get<1>(state_); }
    std::optional<T> optional() const { return ok() ? std::optional<T>(value()) : std::nullopt; }

  private:
    std::variant<T, Failure> state_;
};

// An operation with nothing to hand back but its success.
template <>
class [[nodiscard]] Result<void> {
  public:
    Result() = default;
    Result(Failure failure) : failure_(std::move(failure)) {}

    bool ok() const { return !failure_; }
    explicit operator bool() const { return ok(); }
    QString error() const { return failure_ ? failure_->reason : QString(); }
    FailureKind kind() const { return failure_ ? failure_->kind : FailureKind::Database; }
    Failure failure() const { return failure_.value_or(Failure{}); }

  private:
    std::optional<Failure> failure_;
};

}  // namespace rs
