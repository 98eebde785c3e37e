#pragma once

#include "application_framework/gui/tabs/abstract_view_tab_bar.h"

// The four view tabs of a main window, F1 to F4, named after the views.
class OrvelloViewTabBar : public Talvik::AbstractViewTabBar
{
    Q_OBJECT
public:
    explicit OrvelloViewTabBar(QWidget *parent = nullptr);

    // The icons that tell a user which views they may not edit; the tabs stay
    // selectable.
    void setAccessLevelIcons(int level);
    // The icon path each tab shows at that level.
    static QString iconPath(int tab, int level);

protected:
    void createTabs() override;
    void changeEvent(QEvent *event) override;

private:
    void retranslate();
};
