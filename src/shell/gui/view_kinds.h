#pragma once

#include <QCoreApplication>
#include <QString>

// The views of a main window, by kind; noViewKind while a window shows none.
enum ViewKind : int { controllersViewKind = 0, panoramaViewKind, scheduleViewKind, overrideViewKind, noViewKind };
inline constexpr int viewKindCount = 4;

// The view's translated name; empty for any other kind.
inline QString viewDisplayName(int kind)
{
    static constexpr const char *names[viewKindCount] = {
        QT_TRANSLATE_NOOP("QObject", "Controllers"), QT_TRANSLATE_NOOP("QObject", "Panorama"),
        QT_TRANSLATE_NOOP("QObject", "Schedule"), QT_TRANSLATE_NOOP("QObject", "Override")};
    if (kind < 0 || kind >= viewKindCount)
        return {};
    return QCoreApplication::translate("QObject", names[kind]);
}
