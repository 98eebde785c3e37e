#pragma once

#include "application_framework/gui/tabs/archive_tab_bar_model.h"

#include <QtGlobal>

// The open panoramas as document tabs above the plan. The tabs live in the
// location's panorama view state, not here: every request of the tab bar
// is written to that state, and the plan view hands the committed state back
// with setTabs, so the open tabs persist in the location. Renaming a tab
// renames its panorama, as one undo step.
class PanoramaTabBarModel : public Talvik::ArchiveTabBarModel
{
    Q_OBJECT
public:
    explicit PanoramaTabBarModel(QObject *parent = nullptr);
    ~PanoramaTabBarModel() override;

    void closeOtherTabs(int index) override;
    void moveTab(int from, int to) override;
    QString editText(int index, bool *placeholder) const override;
    void renameTab(int index, const QString &text) override;

    void openObject(uint id) override;
    void insertObject(int index, uint id) override;
    void closeObject(uint id) override;
    void closeAllObjects(bool stored) override;
    void setCurrentObject(uint id) override;
    QString objectText(uint id) const override;

    quint32 viewStateId() const { return m_viewStateId; }

private:
    quint32 m_viewStateId = 0;
};
