// The main of test programs that make widgets: a QApplication around the GoogleTest run, with a watch
// that fails a test rather than letting it hang on a message box nobody answers.
#include <gtest/gtest.h>

#include <QApplication>

#include "MessageBoxWatch.h"

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const testsupport::MessageBoxWatch unansweredBoxes;
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
