#pragma once

#include "application_framework/gui/tabs/tamsel_tab_bar_model.h"

#include <QList>

namespace Talvik {

// Tabs that stand for stored records: each tab's data is the record's object
// id. The user's requests are not applied to the list but handed to the
// subclass, which records them in the tab bar's stored view state; the view
// then rebuilds the whole list from that state with setTabs, so that undo
// and redo of the state bring the tabs back with it.
class ArchiveTabBarModel : public Tamsel::TamselTabBarModel
{
    Q_OBJECT
public:
    explicit ArchiveTabBarModel(QObject *parent = nullptr);
    ~ArchiveTabBarModel() override;

    void closeTab(int index) override;
    void closeOtherTabs(int index) override = 0;
    void moveTab(int from, int to) override = 0;
    void clear() override;
    void setCurrentIndex(int index) override;

    virtual void openObject(uint id) = 0;
    virtual void insertObject(int index, uint id) = 0;
    virtual void closeObject(uint id) = 0;
    // With stored false only this model is emptied.
    virtual void closeAllObjects(bool stored) = 0;
    virtual void setCurrentObject(uint id) = 0;
    virtual QString objectText(uint id) const = 0;

    // Rebuilds the list from the stored state, announcing the change once.
    // When currentId is not among the ids the first tab becomes current.
    void setTabs(const QList<uint> &ids, uint currentId);
    void tabIds(QList<uint> &ids) const;
    void refreshTabTexts();

protected:
    uint tabId(int index) const { return tabData(index).toUInt(); }
};

} // namespace Talvik
