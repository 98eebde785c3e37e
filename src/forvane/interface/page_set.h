#pragma once

#include "record_kit/record_base.h"

#include <QString>
#include <QVariant>
#include <QtGlobal>

#include <array>
#include <compare>
#include <map>
#include <optional>
#include <vector>

namespace Forvane {

// The one-byte kind of a page template, stored as a bare byte.
using PageTemplateType = quint8;

// A page of a set: a kind and an id, ordered by kind, then id.
struct PageKey
{
    quint8 kind = 0;
    quint32 id = 0;

    void read(InStream &in);
    void write(OutStream &out) const;

    friend auto operator<=>(const PageKey &, const PageKey &) = default;
};

// One template of a page or a set.
struct PageTemplateEntry
{
    // The template that every page set holds.
    static constexpr PageTemplateType defaultType = 203;
    // Streams before 371 stored no number.
    static constexpr quint16 firstNumberVersion = 371;

    PageTemplateType type = 255;
    quint32 number = 0;

    void read(InStream &in);
    void write(OutStream &out) const;

    friend bool operator==(const PageTemplateEntry &, const PageTemplateEntry &) = default;
};

using PageTemplateList = std::vector<PageTemplateEntry>;

// What one zone of the welcome page shows; kind 0 is unset, kind 3 a text
// held in value.
struct WelcomePageZoneSettings : StoredValue<TypeCode::WelcomePageZoneSettings>
{
    static constexpr quint8 textKind = 3;

    quint8 kind = 0;
    QVariant value;

    void read(InStream &in);
    void write(OutStream &out) const;

    friend bool operator==(const WelcomePageZoneSettings &, const WelcomePageZoneSettings &) = default;
};

struct WelcomePageSettings : StoredValue<TypeCode::WelcomePageSettings>
{
    std::array<WelcomePageZoneSettings, 2> zones;

    void read(InStream &in);
    void write(OutStream &out) const;

    friend bool operator==(const WelcomePageSettings &, const WelcomePageSettings &) = default;
};

// A page of the set, with a one-byte selector stored beside it.
struct PageIdentifier : StoredValue<TypeCode::PageIdentifier>
{
    // Up to 700 the page was a bare id, and a selector above 4 meant none.
    static constexpr quint16 lastBareIdVersion = 700;
    static constexpr quint8 lastSelectorWithBarePage = 4;

    std::optional<PageKey> page;
    quint8 selector = 255;

    void read(InStream &in);
    void write(OutStream &out) const;

    friend bool operator==(const PageIdentifier &, const PageIdentifier &) = default;
};

// The pages a touch station shows as one set, with their templates, the
// set's welcome page and the page it identifies. Held by value in the
// station, framed by its code.
struct PageSet : StoredValue<TypeCode::PageSet>
{
    // One template of type 203; the first welcome zone shows "Welcome".
    PageSet();

    std::map<PageKey, PageTemplateList> pages;
    PageTemplateList templates;
    WelcomePageSettings welcome;
    PageIdentifier identifier;

    // Zone index to text for the zones of kind 3.
    std::map<int, QString> welcomeTexts() const;

    // Reads into a set made by the constructor: older layouts lean on its
    // defaults.
    void read(InStream &in);
    void write(OutStream &out) const;

    friend bool operator==(const PageSet &, const PageSet &) = default;

    // The first welcome zone of a new set.
    static WelcomePageZoneSettings defaultWelcomeZone();
};

} // namespace Forvane
