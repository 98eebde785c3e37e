#pragma once

#include "forvane/interface/controls/interface_renderer.h"
#include "forvane/programming/gradient.h"
#include "record_kit/record_base.h"
#include "talvik_core/archive/numbered_name.h"

#include <QSize>
#include <QString>
#include <QtGlobal>

#include <vector>

namespace Forvane {

// The navigation buttons of a page: two navigation values and the kind of
// each button in order (a button of kind 3 leads to another object).
struct NavigationButtons : StoredValue<TypeCode::NavigationButtons>
{
    // Every read sets them; a new page starts at 0.
    qint32 navigationValueA = 0;
    qint32 navigationValueB = 0;
    std::vector<quint8> buttons;

    void read(InStream &in);
    void write(OutStream &out) const;

    friend bool operator==(const NavigationButtons &, const NavigationButtons &) = default;
};

// One screen of a touch interface: a background, its controls by id in
// drawing order, navigation buttons and optionally a page switcher. Links
// to its configuration and switcher are ids, -1 for none.
class InterfacePage : public StoredRecord<InterfacePage, TypeCode::InterfacePage>, public ThemedInterfaceObject
{
public:
    static constexpr quint32 arrayId = 24;

    void read(InStream &in) override;
    void write(OutStream &out) const override;
    void render(InterfaceRenderer &renderer) const override { renderer.renderPage(*this); }

    qint32 getNumber() const { return m_header.getNumber(); }
    void setNumber(qint32 number) { m_header.setNumber(number); }
    const QString &getName() const { return m_header.getName(); }
    // Stored as one line.
    void setName(const QString &name) { m_header.setName(name); }

    qint32 getReferenceA() const { return m_referenceA; }
    void setReferenceA(qint32 id) { m_referenceA = id; }
    qint32 getReferenceB() const { return m_referenceB; }
    void setReferenceB(qint32 id) { m_referenceB = id; }
    const QString &getBackgroundColour() const { return m_backgroundColour; }
    // A colour background: no gradient, mode -1.
    void setBackgroundColour(const QString &colour);
    const Gradient &getBackgroundGradient() const { return m_backgroundGradient; }
    // A first gradient gets mode 0; a null gradient falls back to white.
    void setBackgroundGradient(const Gradient &gradient);
    qint32 getGradientMode() const { return m_gradientMode; }
    void setGradientMode(qint32 mode) { m_gradientMode = mode; }
    qint32 getPageStyle() const { return m_pageStyle; }
    void setPageStyle(qint32 style) { m_pageStyle = style; }
    const std::vector<qint32> &getControlIds() const { return m_controlIds; }
    void setControlIds(const std::vector<qint32> &ids) { m_controlIds = ids; }
    // An id already there is not added again.
    void addControl(qint32 id);
    // The first occurrence only.
    void removeControl(qint32 id);
    qint32 getPageSwitcherId() const { return m_pageSwitcherId; }
    void setPageSwitcherId(qint32 id) { m_pageSwitcherId = id; }
    qint32 getConfigurationId() const { return m_configurationId; }
    void setConfigurationId(qint32 id) { m_configurationId = id; }
    const QString &getPageText() const { return m_pageText; }
    void setPageText(const QString &text) { m_pageText = text; }
    const NavigationButtons &getNavigation() const { return m_navigation; }
    void setNavigation(const NavigationButtons &navigation) { m_navigation = navigation; }

    // The name of the page of that id in the current database, "Page n" by
    // its number when it has none (and *usedFallback true then); empty for
    // -1 or an id without a page.
    static QString displayName(qint32 pageId, bool *usedFallback = nullptr);

    friend bool operator==(const InterfacePage &, const InterfacePage &) = default;

private:
    NumberedName m_header;
    qint32 m_referenceA = -1;
    QString m_backgroundColour;
    Gradient m_backgroundGradient;
    qint32 m_gradientMode = -1;
    qint32 m_referenceB = -1;
    qint32 m_pageStyle = 3;
    std::vector<qint32> m_controlIds;
    qint32 m_pageSwitcherId = -1;
    qint32 m_configurationId = -1;
    QString m_pageText;
    NavigationButtons m_navigation;
};

// A bar shared by pages of one configuration, with buttons that lead to its
// pages and the time and date if wished. The theme gives it plain values
// under item type 5.
class InterfacePageSwitcher : public StoredRecord<InterfacePageSwitcher, TypeCode::InterfacePageSwitcher>,
                              public ThemedInterfaceObject
{
public:
    static constexpr quint32 arrayId = 25;
    static constexpr qint32 themeItemType = 5;

    InterfacePageSwitcher();

    void read(InStream &in) override;
    void write(OutStream &out) const override;
    void applyTheme(const InterfaceTheme &theme, const InterfaceTheme *previous) override;
    void render(InterfaceRenderer &renderer) const override { renderer.renderPageSwitcher(*this); }

    qint32 getNumber() const { return m_header.getNumber(); }
    void setNumber(qint32 number) { m_header.setNumber(number); }
    const QString &getName() const { return m_header.getName(); }
    void setName(const QString &name) { m_header.setName(name); }

    const std::vector<qint32> &getPageIds() const { return m_pageIds; }
    bool containsPage(qint32 id) const;
    qint32 indexOfPage(qint32 id) const;
    // Before the index; at or past the end (so -1 as well) appends.
    void insertPage(qint32 id, quint32 index);
    // The index the first occurrence had, -1 when absent.
    qint32 removePage(qint32 id);

    // Layout figures by touch device type.
    static int buttonsAlongLongSide(int deviceType);
    static int buttonsAlongShortSide(int deviceType);
    static int buttonExtentLong(int deviceType);
    static int buttonExtentShort(int deviceType);
    // Positions 1 and 3 run along the long side in landscape (orientation
    // 1), 2 and 4 along the short side; orientation 0 and other positions
    // give 0.
    static int maxButtonCount(int position, int orientation, const QSize &screenSize);

    qint32 getNavigationValueA() const { return m_navigationValueA; }
    qint32 getNavigationValueB() const { return m_navigationValueB; }
    void setNavigationValues(qint32 a, qint32 b)
    {
        m_navigationValueA = a;
        m_navigationValueB = b;
    }
    qint32 getConfigurationId() const { return m_configurationId; }
    void setConfigurationId(qint32 id) { m_configurationId = id; }
    const Gradient &getBackgroundGradient() const { return m_backgroundGradient; }
    void setBackgroundGradient(const Gradient &gradient) { m_backgroundGradient = gradient; }
    double getBackgroundOpacity() const { return m_backgroundOpacity; }
    quint32 getButtonFontSize() const { return m_buttonFontSize; }
    void setButtonFontSize(quint32 size) { m_buttonFontSize = size; }
    const QString &getFontFamily() const { return m_fontFamily; }
    void setFontFamily(const QString &family) { m_fontFamily = family; }
    const QString &getButtonTextColour() const { return m_buttonTextColour; }
    void setButtonTextColour(const QString &colour) { m_buttonTextColour = colour; }
    const QString &getButtonHighlight() const { return m_buttonHighlight; }
    double getButtonHighlightOpacity() const { return m_buttonHighlightOpacity; }
    bool getShowPageNames() const { return m_showPageNames; }
    bool getShowTime() const { return m_showTime; }
    void setShowTime(bool show) { m_showTime = show; }
    bool getShowDate() const { return m_showDate; }
    const QString &getTimeFormat() const { return m_timeFormat; }
    const QString &getDateFormat() const { return m_dateFormat; }
    void setDateFormat(const QString &format) { m_dateFormat = format; }
    bool getDateTimeAtEnd() const { return m_dateTimeAtEnd; }
    quint32 getDateTimeFontSize() const { return m_dateTimeFontSize; }

    friend bool operator==(const InterfacePageSwitcher &, const InterfacePageSwitcher &) = default;

private:
    NumberedName m_header;
    qint32 m_navigationValueA = 0;
    qint32 m_navigationValueB = 3;
    std::vector<qint32> m_pageIds;
    qint32 m_configurationId = -1;
    Gradient m_backgroundGradient;
    double m_backgroundOpacity = 0.5;
    quint32 m_buttonFontSize = 11;
    QString m_fontFamily = QStringLiteral("DejaVu Sans");
    QString m_buttonTextColour = QStringLiteral("#b2b2b2");
    QString m_buttonHighlight = QStringLiteral("#4682B4");
    double m_buttonHighlightOpacity = 0.5;
    bool m_showPageNames = true;
    bool m_showTime = false;
    bool m_showDate = false;
    QString m_timeFormat = QStringLiteral("hh:mm");
    QString m_dateFormat = QStringLiteral("d/M/yyyy");
    bool m_dateTimeAtEnd = true;
    quint32 m_dateTimeFontSize = 11;
};

} // namespace Forvane
