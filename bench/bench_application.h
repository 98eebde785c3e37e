#pragma once

// The one application object of a benchmark program that shows widgets, made
// at its first use: on the offscreen platform unless the environment names
// another, so that the program runs without a display.

#include <QApplication>
#include <QtGlobal>

// programName must live as long as the program (a string literal).
inline QApplication &benchApplication(const char *programName)
{
    static int argc = 1;
    static char *argv[] = {const_cast<char *>(programName), nullptr};
    static QApplication *app = [] {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        return new QApplication(argc, argv);
    }();
    return *app;
}
