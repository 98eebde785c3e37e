#pragma once

// A view tab bar of four views, as the main window has them, for the tab bar
// tests and screenshots; each program draws the views' glyphs its own way.

#include "application_framework/gui/tabs/abstract_view_tab_bar.h"

#include "talvik_widgets/translatable_widget.h"

#include <QIcon>
#include <QKeySequence>
#include <QShortcut>
#include <QString>

#include <functional>
#include <utility>

namespace TabBarSamples {

class FourViewTabBar : public Talvik::TranslatableWidget<Talvik::AbstractViewTabBar>
{
public:
    // glyph gives the icon of the view at 0 to 3.
    FourViewTabBar(std::function<QIcon(int)> glyph, QWidget *parent)
        : TranslatableWidget(4, parent), m_glyph(std::move(glyph))
    {
    }

    void retranslate() override
    {
        if (!tab(0) || !tab(0)->shortcut)
            return;
        const char *names[] = {"Controllers", "Panorama", "Schedule", "Override"};
        for (int i = 0; i < 4; ++i)
            tabEntry(i).text = QString::fromLatin1(names[i]);
        recalculateSize();
    }

protected:
    void createTabs() override
    {
        for (int i = 0; i < 4; ++i) {
            Talvik::ViewTab &entry = tabEntry(i);
            entry.icon = m_glyph(i);
            entry.shortcut = new QShortcut(QKeySequence(Qt::Key_F1 + i), this);
            entry.unlocked = true;
            entry.visible = true;
        }
        retranslate();
    }

private:
    std::function<QIcon(int)> m_glyph;
};

} // namespace TabBarSamples
