#pragma once

#include "application_framework/gui/style/tamsel_style.h"

#include <QApplication>
#include <QFont>
#include <QString>
#include <QStyle>

namespace ControllersTest {

// The application's own style and type while it lives, the plain ones again
// after: the focus and the look are drawn by the style.
class ApplicationLook
{
public:
    ApplicationLook() : m_plainStyle(QApplication::style()->name()), m_plainFont(QApplication::font())
    {
        QApplication::setStyle(new Tamsel::TamselStyle);
        QApplication::setFont(Tamsel::TamselStyle::standardFont);
    }
    ~ApplicationLook()
    {
        QApplication::setStyle(m_plainStyle);
        QApplication::setFont(m_plainFont);
    }
    ApplicationLook(const ApplicationLook &) = delete;
    ApplicationLook &operator=(const ApplicationLook &) = delete;

private:
    const QString m_plainStyle;
    const QFont m_plainFont;
};

} // namespace ControllersTest
