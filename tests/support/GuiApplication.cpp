/*
 * Builds the program's one QGuiApplication on the first call; its argc is static because Qt keeps
 * a reference to it.
 */
#include "GuiApplication.h"

#include <QGuiApplication>

namespace testsupport
{

void EnsureGuiApplication()
{
    if (QGuiApplication::instance() != nullptr)
        return;
    static int argc = 1;
    static char name[] = "vorla-test";
    static char *argv[] = {name, nullptr};
    static QGuiApplication application(argc, argv);
}

} // namespace testsupport
