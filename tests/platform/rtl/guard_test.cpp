#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "platform/rtl/guard.h"

namespace {

// The step's scope ends normally, by an exception, or normally while another exception is
// already unwinding (a guard in a destructor or a catch handler): only the second undoes.
TEST(UndoOnFailure, UndoesOnlyWhenItsOwnScopeFails) {
    int undone = 0;
    {
        rtl::UndoOnFailure undo([&] { ++undone; });
    }
    EXPECT_EQ(undone, 0);

    EXPECT_THROW(
        {
            rtl::UndoOnFailure undo([&] { ++undone; });
            throw std::runtime_error("step failed");
        },
        std::runtime_error);
    EXPECT_EQ(undone, 1);

    struct DuringUnwinding {
        int& undone;
        ~DuringUnwinding() {
            rtl::UndoOnFailure undo([&] { ++undone; }); // ends normally inside the unwinding
        }
    };
    try {
        DuringUnwinding d{undone};
        throw std::runtime_error("outer failure");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(undone, 1);
}

// An undo that fails in turn (a rollback on a lost connection) must not end the process
// while the step's failure unwinds: the step's own error is what the caller gets.
TEST(UndoOnFailure, AFailingUndoGivesWayToTheStepsFailure) {
    try {
        rtl::UndoOnFailure undo([] { throw std::logic_error("rollback failed"); });
        throw std::runtime_error("insert failed");
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "insert failed");
    }
}

TEST(ScopedValue, GivesTheValueBackHoweverTheScopeEnds) {
    std::string state = "browse";
    {
        rtl::ScopedValue calc(state, std::string("calc"));
        EXPECT_EQ(state, "calc");
    }
    EXPECT_EQ(state, "browse");
    try {
        rtl::ScopedValue calc(state, std::string("calc"));
        throw std::runtime_error("handler failed");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(state, "browse");
}

} // namespace
