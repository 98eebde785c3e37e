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
#include <cstdlib>
#include <string>
#include <vector>

namespace OrvelloTest {

struct TabStop
{
    QPointer<QWidget> widget;
    std::string name;
    bool showsFocus = false;
};

// How much a focused widget must change to be seen: a focus frame is a
// line, and the one the style draws over the window steps each of its
// pixels by about a quarter of the scale. A change only the image
// comparison could see (a frame drawn in nearly the colour under it, as
// over a selected row) leaves the user not knowing where the keys go.
constexpr int visibleStep = 60;
constexpr int visiblePixels = 20;

// The pixels that differ by a visible step between the two images.
inline int visiblyChangedPixels(const QImage &one, const QImage &other)
{
    if (one.size() != other.size())
        return one.width() * one.height();
    const QImage a = one.convertToFormat(QImage::Format_RGB32);
    const QImage b = other.convertToFormat(QImage::Format_RGB32);
    int changed = 0;
    for (int y = 0; y < a.height(); ++y) {
        const auto *rowA = reinterpret_cast<const QRgb *>(a.constScanLine(y));
        const auto *rowB = reinterpret_cast<const QRgb *>(b.constScanLine(y));
        for (int x = 0; x < a.width(); ++x) {
            const int step =
                std::max({std::abs(qRed(rowA[x]) - qRed(rowB[x])), std::abs(qGreen(rowA[x]) - qGreen(rowB[x])),
                          std::abs(qBlue(rowA[x]) - qBlue(rowB[x]))});
            if (step >= visibleStep)
                ++changed;
        }
    }
    return changed;
}

// Whether the focused widget draws itself visibly otherwise than when the
// focus is on its window; the focus comes back to it.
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
    return visiblyChangedPixels(focused, unfocused) >= visiblePixels;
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
