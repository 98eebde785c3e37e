#pragma once

// Header-only, for widget test programs: the popup menus a user opens from a
// button, driven as the user drives them.

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QObject>
#include <QString>
#include <QTimer>

#include <functional>
#include <utility>

namespace OrvelloTest {

// Runs step on the popup menu of that name once it is open (a menu button's
// menu and its submenus run their own event loops), polling until it is.
inline void whenMenuOpens(const QString &name, std::function<void(QMenu *)> step)
{
    auto *timer = new QTimer;
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, name, step = std::move(step)] {
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        if (!menu || menu->objectName() != name || !menu->isVisible())
            return;
        timer->deleteLater();
        timer->stop();
        step(menu);
    });
    timer->start();
}

// The menu's action with that text (access-key ampersands included), or null.
inline QAction *actionNamed(QMenu *menu, const QString &text)
{
    for (QAction *action : menu->actions())
        if (action->text() == text)
            return action;
    return nullptr;
}

} // namespace OrvelloTest
