#include "panorama_views/panorama_tab_bar_model.h"

#include "edit_commands/property_commands.h"
#include "kiv/operations/view_state_edits.h"
#include "kiv/panorama.h"
#include "talvik_core/archive/numbered_name.h"

#include <QCoreApplication>

PanoramaTabBarModel::PanoramaTabBarModel(QObject *parent) : ArchiveTabBarModel(parent)
{
}

PanoramaTabBarModel::~PanoramaTabBarModel() = default;

void PanoramaTabBarModel::closeOtherTabs(int index)
{
    if (index < 0 || index >= count())
        return;
    KivOperations::removeTabsExcept(m_viewStateId, tabId(index));
}

void PanoramaTabBarModel::moveTab(int from, int to)
{
    if (from < 0 || to < 0 || from >= count() || to >= count() || from == to)
        return;
    KivOperations::moveTabs(m_viewStateId, quint32(from), quint32(to));
}

// An unnamed panorama's editor starts empty with the default name as its
// hint, so that confirming the hint does not store it as a user name.
QString PanoramaTabBarModel::editText(int index, bool *placeholder) const
{
    if (index < 0 || index >= count())
        return QString();
    const auto panorama = Archive::getConstObject<Kiv::Panorama>(tabId(index));
    if (panorama && panorama->getUserName().isEmpty() && placeholder) {
        *placeholder = true;
        return objectText(tabId(index));
    }
    return panorama ? panorama->getUserName() : tabText(index);
}

// The tab's text is not set here: the renamed panorama comes back through
// the panorama array's change, and the plan view sets the text then. The
// name is compared as it will be stored, on one line, so that typing the
// stored name with a line break in it leaves no empty undo step.
void PanoramaTabBarModel::renameTab(int index, const QString &text)
{
    if (index < 0 || index >= count())
        return;
    pushPropertyCommand<Kiv::Panorama>(nullptr, tabId(index), toSingleLine(text), &Kiv::Panorama::getUserName,
                                       &Kiv::Panorama::setUserName,
                                       QCoreApplication::translate("QObject", "Set Panorama Name"), false);
}

void PanoramaTabBarModel::openObject(uint id)
{
    KivOperations::addTab(m_viewStateId, id);
}

void PanoramaTabBarModel::insertObject(int index, uint id)
{
    KivOperations::insertTab(m_viewStateId, index, id);
}

void PanoramaTabBarModel::closeObject(uint id)
{
    KivOperations::removeTab(m_viewStateId, id);
}

void PanoramaTabBarModel::closeAllObjects(bool stored)
{
    if (stored)
        KivOperations::clearTabs(m_viewStateId);
    else
        TamselTabBarModel::clear();
}

void PanoramaTabBarModel::setCurrentObject(uint id)
{
    KivOperations::setCurrentTab(m_viewStateId, id);
}

QString PanoramaTabBarModel::objectText(uint id) const
{
    return getPanoramaDisplayName(qint32(id));
}
