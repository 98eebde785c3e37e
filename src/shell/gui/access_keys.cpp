#include "shell/gui/access_keys.h"

#include "talvik_widgets/utilities/application_filter.h"

#include <QAbstractButton>
#include <QAction>
#include <QCoreApplication>
#include <QDialog>
#include <QEvent>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QSet>
#include <QToolButton>
#include <QWidgetAction>

#include <functional>
#include <optional>
#include <vector>

namespace AccessKeys {

namespace {

bool isKeyCharacter(QChar c)
{
    return c.isDigit() ? c.unicode() < 128 : (c.unicode() < 128 && c.isLetter());
}

// The position before which the '&' goes, if any character of the text is
// free.
std::optional<qsizetype> freePosition(const QString &text, const QSet<QChar> &taken)
{
    // A menu entry's text may carry its shortcut after a tab.
    const qsizetype end = text.contains(QLatin1Char('\t')) ? text.indexOf(QLatin1Char('\t')) : text.size();
    const auto free = [&](qsizetype i) { return isKeyCharacter(text.at(i)) && !taken.contains(text.at(i).toUpper()); };
    for (qsizetype i = 0; i < end; ++i) {
        const bool wordStart = i == 0 || !text.at(i - 1).isLetterOrNumber();
        if (wordStart && free(i))
            return i;
    }
    for (qsizetype i = 0; i < end; ++i) {
        if (free(i))
            return i;
    }
    return std::nullopt;
}

// A text shown by an action or a widget, read and written through it.
struct Holder
{
    QPointer<QObject> object;
    std::function<QString()> text;
    std::function<void(const QString &)> setText;
};

struct Change
{
    Holder holder;
    QString plain;
    QString keyed;
};

struct Given
{
    QPointer<QObject> owner;
    std::vector<Change> changes;
};

// The menus and dialogs on screen with the keys they were given; a menu and
// a dialog can be open at once, and a submenu over its menu.
std::vector<Given> &givenKeys()
{
    static std::vector<Given> given;
    return given;
}

std::vector<Holder> menuHolders(QMenu *menu)
{
    std::vector<Holder> holders;
    for (QAction *action : menu->actions()) {
        if (action->isSeparator() || !action->isVisible() || qobject_cast<QWidgetAction *>(action))
            continue;
        holders.push_back(
            {action, [action] { return action->text(); }, [action](const QString &text) { action->setText(text); }});
    }
    return holders;
}

std::vector<Holder> dialogHolders(QDialog *dialog)
{
    std::vector<Holder> holders;
    // Tool buttons show their action's text, which would overwrite a key.
    for (QAbstractButton *button : dialog->findChildren<QAbstractButton *>()) {
        if (qobject_cast<QToolButton *>(button) || button->text().isEmpty())
            continue;
        holders.push_back(
            {button, [button] { return button->text(); }, [button](const QString &text) { button->setText(text); }});
    }
    // A label's key moves the focus to the field it names.
    for (QLabel *label : dialog->findChildren<QLabel *>()) {
        if (!label->buddy() || label->text().isEmpty() || label->textFormat() == Qt::RichText ||
            (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(label->text())))
            continue;
        holders.push_back(
            {label, [label] { return label->text(); }, [label](const QString &text) { label->setText(text); }});
    }
    return holders;
}

void give(QObject *owner, const std::vector<Holder> &holders)
{
    auto &given = givenKeys();
    std::erase_if(given, [owner](const Given &g) { return !g.owner || g.owner == owner; });
    QStringList texts;
    for (const Holder &holder : holders)
        texts.append(holder.text());
    const QStringList keyed = assign(texts);
    Given record{owner, {}};
    for (qsizetype i = 0; i < texts.size(); ++i) {
        if (keyed.at(i) == texts.at(i))
            continue;
        holders[size_t(i)].setText(keyed.at(i));
        record.changes.push_back({holders[size_t(i)], texts.at(i), keyed.at(i)});
    }
    if (!record.changes.empty())
        given.push_back(std::move(record));
}

void takeBack(QObject *owner)
{
    auto &given = givenKeys();
    for (auto g = given.begin(); g != given.end(); ++g) {
        if (g->owner != owner)
            continue;
        const Given record = std::move(*g);
        given.erase(g);
        // A text changed while shown (a retranslation, a new undo text) is
        // the newer one and stays.
        for (const Change &change : record.changes)
            if (change.holder.object && change.holder.text() == change.keyed)
                change.holder.setText(change.plain);
        return;
    }
}

// Chinese and Japanese texts: their letters carry no key, which goes after
// the text in brackets instead ("ファイル(&F)").
bool isBracketScript(const QString &text)
{
    bool cjk = false;
    // The shortcut after a tab is no part of the words.
    for (const QChar c :
         QStringView(text).left(text.contains(QLatin1Char('\t')) ? text.indexOf(QLatin1Char('\t')) : text.size())) {
        if (c.script() == QChar::Script_Latin)
            return false;
        cjk = cjk || c.script() == QChar::Script_Han || c.script() == QChar::Script_Hiragana ||
              c.script() == QChar::Script_Katakana;
    }
    return cjk;
}

// The text with "(&key)" after its words, before any ellipsis and the
// shortcut after a tab.
QString bracketed(const QString &text, QChar key)
{
    qsizetype end = text.contains(QLatin1Char('\t')) ? text.indexOf(QLatin1Char('\t')) : text.size();
    for (const QString &ellipsis : {QStringLiteral("..."), QStringLiteral("\u2026")}) {
        if (QStringView(text).left(end).endsWith(ellipsis)) {
            end -= ellipsis.size();
            break;
        }
    }
    return QString(text).insert(end, QStringLiteral("(&") + key.toUpper() + QLatin1Char(')'));
}

std::optional<QChar> freeBracketKey(const QSet<QChar> &taken)
{
    for (const char c : "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789")
        if (c && !taken.contains(QLatin1Char(c)))
            return QLatin1Char(c);
    return std::nullopt;
}

} // namespace

QString titleWithKey(const QString &title, QChar key)
{
    if (!keyOf(title).isNull() || title.isEmpty())
        return title;
    if (isBracketScript(title))
        return bracketed(title, key);
    // The key's own letter where the words have it, else one of theirs: a
    // French "Édition" has no E that a keyboard types as one.
    QSet<QChar> taken;
    for (char c = 'A'; c <= 'Z'; ++c)
        if (QLatin1Char(c) != key.toUpper())
            taken.insert(QLatin1Char(c));
    if (const auto position = freePosition(title, taken))
        return QString(title).insert(*position, QLatin1Char('&'));
    return assign({title}).constFirst();
}

QChar keyOf(const QString &text)
{
    for (qsizetype i = 0; i + 1 < text.size(); ++i) {
        if (text.at(i) != QLatin1Char('&'))
            continue;
        if (text.at(i + 1) == QLatin1Char('&')) {
            ++i;
            continue;
        }
        return text.at(i + 1).toUpper();
    }
    return {};
}

QStringList assign(const QStringList &texts)
{
    QSet<QChar> taken;
    for (const QString &text : texts)
        if (const QChar key = keyOf(text); !key.isNull())
            taken.insert(key);
    QStringList keyed;
    for (const QString &text : texts) {
        const bool free = keyOf(text).isNull();
        const std::optional<qsizetype> position = free ? freePosition(text, taken) : std::nullopt;
        if (!position && free && isBracketScript(text)) {
            if (const auto key = freeBracketKey(taken)) {
                taken.insert(*key);
                keyed.append(bracketed(text, *key));
                continue;
            }
        }
        if (!position) {
            keyed.append(text);
            continue;
        }
        taken.insert(text.at(*position).toUpper());
        keyed.append(QString(text).insert(*position, QLatin1Char('&')));
    }
    return keyed;
}

void onEvent(QObject *watched, const QEvent *event)
{
    const QEvent::Type type = event->type();
    if ((type != QEvent::Show && type != QEvent::Hide && type != QEvent::LanguageChange) || !watched->isWidgetType())
        return;
    auto *widget = static_cast<QWidget *>(watched);
    // Every child gets the show and hide events of its window too.
    if (!widget->isWindow())
        return;
    const auto holders = [](QWidget *shown) -> std::optional<std::vector<Holder>> {
        if (auto *menu = qobject_cast<QMenu *>(shown))
            return menuHolders(menu);
        if (auto *dialog = qobject_cast<QDialog *>(shown))
            return dialogHolders(dialog);
        return std::nullopt;
    };
    if (type == QEvent::Show) {
        if (const auto shown = holders(widget))
            give(widget, *shown);
    } else if (type == QEvent::Hide) {
        takeBack(widget);
    } else if (widget->isVisible() && holders(widget)) {
        // The window retranslates its texts after this filter: the new
        // words get their keys once it has. Texts it left as they were get
        // their plain form back first, or their old keys would stay.
        QMetaObject::invokeMethod(
            widget,
            [widget, holders] {
                takeBack(widget);
                if (widget->isVisible())
                    give(widget, *holders(widget));
            },
            Qt::QueuedConnection);
    }
}

void install(QCoreApplication &application)
{
    // The keys are only watched; every event goes on to its receiver.
    Talvik::installApplicationFilter(application, QStringLiteral("AccessKeysFilter"),
                                     [](QObject *watched, QEvent *event) {
                                         onEvent(watched, event);
                                         return false;
                                     });
}

} // namespace AccessKeys
