#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "platform/tarvelproc/application.h"

using tarvelproc::TApplication;

namespace {

// Shared by the tests, so each clears it before the part it checks.
std::vector<std::string> gLog;

struct Uno {
    Uno() { gLog.push_back("create Uno"); }
    ~Uno() { gLog.push_back("free Uno"); }
};
struct Dos {
    Dos() { gLog.push_back("create Dos"); }
    ~Dos() { gLog.push_back("free Dos"); }
};
// Fails at one of two stages. When the constructor throws, no object exists and its destructor
// never runs; when AfterConstruction throws, the object is complete and must be destroyed, which
// the log shows.
struct Falla {
    explicit Falla(bool inCreate) : inCreate_(inCreate) {
        if (!inCreate) throw std::runtime_error("resource");
    }
    ~Falla() { gLog.push_back("free Falla"); }
    void AfterConstruction() {
        seen = this;
        if (inCreate_) throw std::runtime_error("FormCreate");
    }
    static inline Falla* seen = nullptr;
    bool inCreate_;
};

TEST(Application, OwnsWhatItCreatesAndFreesTheRestLastFirst) {
    gLog.clear();
    {
        // The inner scope destroys the application before the log is compared. The second Uno is
        // newer than Dos by then, so it is freed first.
        TApplication app;
        Uno* u = nullptr;
        Dos* d = nullptr;
        app.CreateForm(u);
        app.CreateForm(d);
        EXPECT_TRUE(app.Owns(u));
        EXPECT_TRUE(app.Free(u));
        // A form already freed is no longer owned, so a second call reports false instead of
        // destroying it twice.
        EXPECT_FALSE(app.Free(u));
        app.CreateForm(u);
    }
    EXPECT_EQ(gLog, (std::vector<std::string>{"create Uno", "create Dos", "free Uno", "create Uno",
                                              "free Uno", "free Dos"}));
}

TEST(Application, FailedCreationLeavesReferenceEmpty) {
    TApplication app;
    // The made-up address is never dereferenced; it shows that a failed creation overwrites
    // whatever the reference held.
    Falla* f = reinterpret_cast<Falla*>(0x1);
    EXPECT_THROW(app.CreateForm(f, false), std::runtime_error);
    EXPECT_EQ(f, nullptr);
    gLog.clear();
    f = nullptr;
    EXPECT_THROW(app.CreateForm(f, true), std::runtime_error);
    EXPECT_EQ(f, nullptr);
    EXPECT_NE(Falla::seen, nullptr) << "the creation handler ran on the new object";
    EXPECT_EQ(gLog, std::vector<std::string>{"free Falla"});
    EXPECT_EQ(app.OwnedCount(), 0);
}

} // namespace
