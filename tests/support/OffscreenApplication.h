#pragma once

#include <QApplication>
#include <QByteArray>

namespace testsupport {

// Widgets need an application; gtest programs that show windows make one on the offscreen
// platform the first time they need it.
inline void ensureOffscreenApplication()
{
    if (QApplication::instance())
        return;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "parvenox_window_tests";
    static char* argv[] = {name, nullptr};
    static QApplication application(argc, argv);
}

}  // namespace testsupport
