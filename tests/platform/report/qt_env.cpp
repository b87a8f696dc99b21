// The engine measures text with the platform's fonts and the preview is a
// widget: every test of this program runs inside one QApplication.
#include <QApplication>
#include <gtest/gtest.h>

namespace {

class QtEnvironment : public testing::Environment {
public:
    void SetUp() override {
        static int argc = 1;
        static char name[] = "report_engine_test";
        static char* argv[] = {name, nullptr};
        app_ = new QApplication(argc, argv);
    }
    void TearDown() override {
        delete app_;
        app_ = nullptr;
    }

private:
    QApplication* app_ = nullptr;
};

const testing::Environment* const kQtEnv = testing::AddGlobalTestEnvironment(new QtEnvironment);

} // namespace
