#pragma once
// Undoing a step half done when what follows it fails, written once beside the step instead
// of a catch (...) that undoes and raises again; and a variable set for the length of a scope.
#include <exception>
#include <utility>

namespace rtl {

// Runs `undo` when the scope it stands in is left by an exception; a scope that ends normally
// keeps what it did. The undo runs while the exception unwinds: a failure of its own gives way
// to the one that made it run (a rollback that fails after a failed insert reports the insert).
//
//     if (own) Exec(connection, "BEGIN");
//     rtl::UndoOnFailure rollback([&] { if (own) Exec(connection, "ROLLBACK"); });
template <class Undo> class UndoOnFailure {
public:
    explicit UndoOnFailure(Undo undo)
        : undo_(std::move(undo)), unwinding_(std::uncaught_exceptions()) {}
    ~UndoOnFailure() {
        if (std::uncaught_exceptions() <= unwinding_) return;
        try {
            undo_();
        } catch (...) {
        }
    }
    UndoOnFailure(const UndoOnFailure&) = delete;
    UndoOnFailure& operator=(const UndoOnFailure&) = delete;

private:
    Undo undo_;
    int unwinding_; // exceptions already in flight when the step was taken
};

// Gives `variable` the value for the length of the scope, and its own value back however the
// scope ends.
template <class T> class ScopedValue {
public:
    ScopedValue(T& variable, T value)
        : variable_(variable), saved_(std::exchange(variable, std::move(value))) {}
    ~ScopedValue() { variable_ = std::move(saved_); }
    ScopedValue(const ScopedValue&) = delete;
    ScopedValue& operator=(const ScopedValue&) = delete;

private:
    T& variable_;
    T saved_;
};

} // namespace rtl
