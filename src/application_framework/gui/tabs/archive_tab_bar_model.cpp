/*
 * Turns requests made by tab index into requests by object id for the subclass, leaving the list
 * itself untouched. The list changes when setTabs rebuilds it from a given set of ids.
 */
#include "application_framework/gui/tabs/archive_tab_bar_model.h"

namespace Talvik {

ArchiveTabBarModel::ArchiveTabBarModel(QObject *parent) : TamselTabBarModel(parent)
{
}

ArchiveTabBarModel::~ArchiveTabBarModel() = default;

// An index out of range has no record behind it; 0 is a real object id, so
// it must not stand in for "none".
void ArchiveTabBarModel::closeTab(int index)
{
    if (index < 0 || index >= count())
        return;
    closeObject(tabId(index));
}

void ArchiveTabBarModel::clear()
{
    closeAllObjects(true);
}

void ArchiveTabBarModel::setCurrentIndex(int index)
{
    if (index < 0 || index >= count())
        return;
    setCurrentObject(tabId(index));
}

void ArchiveTabBarModel::setTabs(const QList<uint> &ids, uint currentId)
{
    const int previous = currentIndex();
    const bool wasBlocked = blockSignals(true);
    // The base class versions are called here and below because this class's own would send the
    // rebuild back to the subclass as user requests.
    TamselTabBarModel::clear();
    for (uint id : ids) {
        const int index = addTab(objectText(id), QVariant(id));
        if (id == currentId)
            TamselTabBarModel::setCurrentIndex(index);
    }
    // The earlier state is restored rather than false, so a caller who had blocked the signals
    // also keeps the two below silent.
    blockSignals(wasBlocked);
    emit tabCountChanged();
    if (currentIndex() != previous)
        emit currentChanged(currentIndex());
}

void ArchiveTabBarModel::tabIds(QList<uint> &ids) const
{
    ids.resize(count());
    for (int i = 0; i < count(); ++i)
        ids[i] = tabId(i);
}

void ArchiveTabBarModel::refreshTabTexts()
{
    for (int i = 0; i < count(); ++i)
        setTabText(i, objectText(tabId(i)));
}

} // namespace Talvik
