/*
 * Keeps a list of tabs and one current index, -1 when no tab is current, and reports changes
 * through signals. Edits that shift positions adjust the index so that it stays on the same tab
 * while that tab exists. List and index are both up to date before a signal goes out, so a slot
 * that reads the model back sees the finished state. Where an edit announces both, currentChanged
 * comes before tabCountChanged.
 */
#include "application_framework/gui/tabs/tamsel_tab_bar_model.h"

#include <algorithm>

namespace Tamsel {

TamselTabBarModel::TamselTabBarModel(QObject *parent) : QObject(parent)
{
}

TamselTabBarModel::~TamselTabBarModel() = default;

int TamselTabBarModel::addTab(const QString &text, const QVariant &data)
{
    m_tabs.append(Tab{text, true, data});
    if (m_tabs.size() == 1) {
        m_currentIndex = 0;
        emit currentChanged(0);
    }
    emit tabCountChanged();
    return count() - 1;
}

int TamselTabBarModel::insertTab(int index, const QString &text, const QVariant &data)
{
    if (index < 0 || index > count())
        index = count();
    m_tabs.insert(index, Tab{text, true, data});
    // An insert at or before the current tab pushes it right: with current 2, inserting at 2 makes
    // it 3. In an empty model the index is -1, so this test fails and the branch below picks the
    // new tab.
    if (m_currentIndex >= index) {
        ++m_currentIndex;
        emit currentChanged(m_currentIndex);
    } else if (m_tabs.size() == 1) {
        m_currentIndex = 0;
        emit currentChanged(0);
    }
    emit tabCountChanged();
    return index;
}

const QString &TamselTabBarModel::tabText(int index) const
{
    // Static because the method returns a reference, which must outlive the call.
    static const QString empty;
    return isValid(index) ? m_tabs[index].text : empty;
}

void TamselTabBarModel::setTabText(int index, const QString &text)
{
    if (!isValid(index) || m_tabs[index].text == text)
        return;
    m_tabs[index].text = text;
    emit tabTextChanged(index, text);
}

QVariant TamselTabBarModel::tabData(int index) const
{
    return isValid(index) ? m_tabs[index].data : QVariant();
}

void TamselTabBarModel::setTabData(int index, const QVariant &data)
{
    // Unlike setTabText, this sends no signal.
    if (isValid(index))
        m_tabs[index].data = data;
}

int TamselTabBarModel::findTab(const QVariant &data) const
{
    for (int i = 0; i < count(); ++i) {
        if (m_tabs[i].data == data)
            return i;
    }
    return -1;
}

bool TamselTabBarModel::isTabEnabled(int index) const
{
    return isValid(index) ? m_tabs[index].enabled : true;
}

void TamselTabBarModel::setTabEnabled(int index, bool enabled)
{
    if (isValid(index))
        m_tabs[index].enabled = enabled;
}

void TamselTabBarModel::closeTab(int index)
{
    if (!isValid(index))
        return;
    // Taken before the removal, which changes the count. Closing the only tab takes the index from
    // 0 to -1.
    const bool wasLast = index == count() - 1;
    m_tabs.removeAt(index);
    // When the current tab itself goes and another follows it, that one takes
    // its place under the same index, so nothing is announced.
    if (m_currentIndex > index || (m_currentIndex == index && wasLast)) {
        --m_currentIndex;
        emit currentChanged(m_currentIndex);
    }
    emit tabCountChanged();
}

void TamselTabBarModel::closeOtherTabs(int index)
{
    if (!isValid(index) || count() == 1)
        return;
    const Tab kept = m_tabs[index];
    m_tabs = {kept};
    m_currentIndex = 0;
    // Sent even when the index was 0 already, since a different tab may now stand there.
    emit currentChanged(0);
    emit tabCountChanged();
}

void TamselTabBarModel::moveTab(int from, int to)
{
    if (!isValid(from) || !isValid(to) || from == to)
        return;
    m_tabs.move(from, to);
    // With current 2, a move from 0 to 3 closes the gap on its left and gives 1; a move from 3 to
    // 0 gives 3.
    int current = m_currentIndex;
    if (current == from)
        current = to;
    else if (current >= std::min(from, to) && current <= std::max(from, to))
        current += from < to ? -1 : 1;
    if (current != m_currentIndex) {
        m_currentIndex = current;
        emit currentChanged(current);
    }
    emit tabMoved(from, to);
}

void TamselTabBarModel::clear()
{
    if (m_tabs.isEmpty())
        return;
    m_tabs.clear();
    m_currentIndex = -1;
    emit currentChanged(-1);
    emit tabCountChanged();
}

QString TamselTabBarModel::editText(int index, bool *placeholder) const
{
    Q_UNUSED(placeholder);
    return tabText(index);
}

void TamselTabBarModel::renameTab(int index, const QString &text)
{
    setTabText(index, text);
}

void TamselTabBarModel::setCurrentIndex(int index)
{
    if (index == m_currentIndex)
        return;
    if (index != -1 && (!isValid(index) || !m_tabs[index].enabled))
        return;
    m_currentIndex = index;
    emit currentChanged(index);
}

bool TamselTabBarModel::isTabEditable(int index) const
{
    Q_UNUSED(index);
    return true;
}

} // namespace Tamsel
