// Text on rendered symbols needs fonts, and fonts need a QGuiApplication: one for the whole test program.
#include <gtest/gtest.h>

#include <QGuiApplication>

#include <memory>

namespace
{

class GuiApplicationEnvironment : public ::testing::Environment
{
  public:
    void SetUp() override
    {
        static int argc = 1;
        static char name[] = "barcode_matrix_test";
        static char *argv[] = {name, nullptr};
        application_ = std::make_unique<QGuiApplication>(argc, argv);
    }
    void TearDown() override { application_.reset(); }

  private:
    std::unique_ptr<QGuiApplication> application_;
};

const ::testing::Environment *const kEnvironment =
    ::testing::AddGlobalTestEnvironment(new GuiApplicationEnvironment);

} // namespace
