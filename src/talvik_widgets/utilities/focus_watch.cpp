/*
 * Keeps at most one focusChanged connection: start() ends the previous one first, and stop() may
 * be called repeatedly or without a start().
 */
#include "talvik_widgets/utilities/focus_watch.h"

#include <QApplication>
#include <QWidget>

namespace Talvik {

FocusWatch::~FocusWatch()
{
    stop();
}

void FocusWatch::start(QWidget *widget, Handler handler)
{
    stop();
    m_connection = QObject::connect(qApp, &QApplication::focusChanged, widget, std::move(handler));
}

void FocusWatch::stop()
{
    if (m_connection)
        QObject::disconnect(m_connection);
    m_connection = {};
}

} // namespace Talvik
