#pragma once

// Access keys (the underlined letter that Alt, or the bare letter in an open
// menu, presses) for every menu and dialog the application shows. The texts
// themselves are written and translated without them: a key is given when
// the menu or dialog shows, from the words of the language in use, so that
// no two entries of one menu or dialog share a key in any language, and the
// plain texts come back when it hides.

#include <QChar>
#include <QList>
#include <QString>
#include <QStringList>

class QCoreApplication;
class QEvent;
class QObject;

namespace AccessKeys {

// The key a text already has ("&Save" → 'S'), or a null character.
QChar keyOf(const QString &text);

// The texts with an access key each where one can be given: a text that has
// one keeps it; another takes the first letter of one of its words, else any
// of its letters or digits, not taken by an entry before it. Only ASCII
// letters and digits are chosen, which every keyboard layout can type. A
// Chinese or Japanese text, which has none, takes a free one in brackets
// after its words ("開く(&A)..."), as menus in those languages show it;
// another text without one stays without a key.
QStringList assign(const QStringList &texts);

// A menu title with the key it keeps in every language: before the key's
// letter in the title's words, in brackets after a Chinese or Japanese
// title ("ファイル(&F)"), else before a letter of the title's own words.
QString titleWithKey(const QString &title, QChar key);

// Gives the menu or dialog that is about to show its keys (QEvent::Show) and
// takes them back when it hides (QEvent::Hide). For the application-wide
// event filter: any other object or event is left alone.
void onEvent(QObject *watched, const QEvent *event);

// Watches the whole application for onEvent from now on, once however often
// it is called. Installed as the application starts, so that the launch
// dialog, shown before any main window exists, has its keys too.
void install(QCoreApplication &application);

} // namespace AccessKeys
