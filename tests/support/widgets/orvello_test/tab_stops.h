#pragma once

// The Tab stops of a window as the keyboard reaches them, each judged by
// whether it draws itself otherwise while it holds the focus: a stop that
// looks the same with and without it leaves the user not knowing where the
// keys go.

#include <QAbstractButton>
#include <QApplication>
#include <QImage>
#include <QPointer>
#include <QTest>
#include <QWidget>

#include <algorithm>
#include <string>
#include <vector>

namespace OrvelloTest {

struct TabStop
{
    QPointer<QWidget> widget;
    std::string name;
    bool showsFocus = false;
};

// Whether the focused widget draws itself otherwise than when the focus is
// on its window; the focus comes back to it.
inline bool drawsFocus(QWidget *widget)
{
    QWidget *window = widget->window();
    const QImage focused = widget->grab().toImage();
    const Qt::FocusPolicy policy = window->focusPolicy();
    window->setFocusPolicy(Qt::StrongFocus);
    window->setFocus(Qt::TabFocusReason);
    const QImage unfocused = widget->grab().toImage();
    widget->setFocus(Qt::TabFocusReason);
    window->setFocusPolicy(policy);
    return focused != unfocused;
}

// From the given widget on, Tab by Tab until a stop comes round again
// (at most a hundred), as the user steps through the window.
inline std::vector<TabStop> tabStops(QWidget *first)
{
    std::vector<TabStop> stops;
    first->setFocus(Qt::TabFocusReason);
    // The way back and forth again: the window then shows the focus as
    // it does after a key, which a focus given by code alone does not.
    QTest::keyClick(first, Qt::Key_Backtab);
    if (QWidget *back = QApplication::focusWidget())
        QTest::keyClick(back, Qt::Key_Tab);
    for (int n = 0; n < 100; ++n) {
        QWidget *focus = QApplication::focusWidget();
        if (!focus || std::any_of(stops.begin(), stops.end(), [focus](const TabStop &s) { return s.widget == focus; }))
            break;
        std::string name =
            std::string(focus->metaObject()->className()) + " \"" + focus->objectName().toStdString() + "\"";
        if (auto *button = qobject_cast<QAbstractButton *>(focus))
            name += " \"" + button->text().toStdString() + "\"";
        stops.push_back({focus, name, drawsFocus(focus)});
        QTest::keyClick(focus, Qt::Key_Tab);
    }
    return stops;
}

} // namespace OrvelloTest
