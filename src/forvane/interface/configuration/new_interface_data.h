#pragma once

#include "forvane/programming/gradient.h"
#include "record_kit/record_base.h"

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <set>
#include <vector>

namespace Forvane {

class InterfacePage;

// One navigation button of the page data: its kind and, for kind 3, the
// object it leads to (0 when taken from a page, -1 once that was removed).
struct NavigationButtonData : StoredValue<TypeCode::NavigationButtonData>
{
    qint32 kind = 0;
    qint32 targetId = 0;

    NavigationButtonData() = default;
    NavigationButtonData(qint32 buttonKind, qint32 target) : kind(buttonKind), targetId(target) {}

    void read(InStream &in);
    void write(OutStream &out) const;

    friend bool operator==(const NavigationButtonData &, const NavigationButtonData &) = default;
};

// The settings from which a new page is made, taken from an existing page
// apart from the archive. The extra fields are stored and copied only.
struct NewInterfacePageData : StoredValue<TypeCode::NewInterfacePageData>
{
    QString name;
    qint32 referenceA = -1;
    QByteArray extraBytesA;
    qint32 number = -1;
    bool isHomePage = false;
    QString backgroundColour;
    Gradient backgroundGradient;
    qint32 referenceB = -1;
    qint32 pageStyle = 3;
    QByteArray extraBytesB;
    QString pageText;
    qint32 navigationValueA = 0;
    qint32 navigationValueB = 0;
    // Every read fills it; a new page data starts at 0.
    qint32 extraValue = 0;
    qint32 pageSwitcherId = -1;
    std::vector<NavigationButtonData> navigationButtons;
    std::vector<qint32> controlIds;

    NewInterfacePageData() = default;
    // From a page of the current database. The navigation values are the
    // page switcher's when the page has one, the page's own otherwise (and
    // when its switcher is missing, which is logged).
    explicit NewInterfacePageData(const InterfacePage &page);

    // Buttons of kind 3 leading to the id lead nowhere (-1) afterwards.
    void clearNavigationTarget(qint32 id);
    void clearPageSwitcher(qint32 id);

    void read(InStream &in);
    void write(OutStream &out) const;

    friend bool operator==(const NewInterfacePageData &, const NewInterfacePageData &) = default;
};

// The settings from which a new interface is made, taken from an existing
// configuration apart from the archive; the interface manager's view state
// keeps one per configuration.
struct NewInterfaceData : StoredValue<TypeCode::NewInterfaceData>
{
    QString name;
    qint32 orientation = 1;
    quint16 nativeWidth = 0;
    quint16 nativeHeight = 0;
    QString fontFamily;
    QString fontName;
    QString extraText;
    // A new data holds one default page.
    std::vector<NewInterfacePageData> pages{NewInterfacePageData()};
    std::set<qint32> pageSwitcherIds;

    NewInterfaceData() = default;
    // From the configuration of the current database: one page data per
    // page, the font of index 0. A missing configuration gives the default
    // data and missing pages are left out; both are logged.
    explicit NewInterfaceData(qint32 configurationId);

    void read(InStream &in);
    void write(OutStream &out) const;

    friend bool operator==(const NewInterfaceData &, const NewInterfaceData &) = default;
};

} // namespace Forvane
