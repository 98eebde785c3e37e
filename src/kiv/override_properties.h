/*
 * Holds the settings of one page as plain values behind getters and setters, which store what they
 * are given. The member defaults describe a new page and also stand in for whatever read does not
 * find in an older file, as long as it reads into a fresh object. Equality is memberwise, so one
 * changed setting makes two objects differ.
 */
#pragma once

#include "record_kit/record_base.h"

#include <QString>
#include <QUuid>

namespace Kiv {

// The look of the override page, the page of playlist buttons for manual
// control; the location's singleton in object 2 of array 0. The order of
// the buttons is kept by the playlist directory beside it (object 3).
class OverrideProperties : public StoredRecord<OverrideProperties, TypeCode::KivOverrideProperties>
{
public:
    static constexpr quint32 arrayId = 0;
    static constexpr quint32 objectId = 2;

    // The numbers are what the file holds, so they must stay as they are; a new value has to fit
    // the single byte in which write stores it.
    enum PlaylistSort : qint32 {
        Alphabetical = 0,
        // The order of the playlist directory.
        User = 1,
    };

    void read(InStream &in) override;
    void write(OutStream &out) const override;

    quint8 getRowCount() const { return m_rowCount; }
    void setRowCount(quint8 rows) { m_rowCount = rows; }
    quint8 getColumnCount() const { return m_columnCount; }
    void setColumnCount(quint8 columns) { m_columnCount = columns; }
    quint8 getGridSpacing() const { return m_gridSpacing; }
    void setGridSpacing(quint8 spacing) { m_gridSpacing = spacing; }
    quint32 getFontSize() const { return m_fontSize; }
    void setFontSize(quint32 size) { m_fontSize = size; }
    quint32 getFooterFontSize() const { return m_footerFontSize; }
    void setFooterFontSize(quint32 size) { m_footerFontSize = size; }
    bool isMasterStatusVisible() const { return m_masterStatusVisible; }
    void setMasterStatusVisible(bool visible) { m_masterStatusVisible = visible; }
    // Colours are 0xAARRGGBB: the default 0xFFFFFFFF is opaque white, and 0xFF000000 for the text
    // is opaque black.
    quint32 getBackgroundColour() const { return m_backgroundColour; }
    void setBackgroundColour(quint32 argb) { m_backgroundColour = argb; }
    const QString &getBackgroundImagePath() const { return m_backgroundImagePath; }
    void setBackgroundImagePath(const QString &path) { m_backgroundImagePath = path; }
    const QUuid &getBackgroundImageResourceKey() const { return m_backgroundImageResourceKey; }
    void setBackgroundImageResourceKey(const QUuid &key) { m_backgroundImageResourceKey = key; }
    quint32 getBackgroundTextColour() const { return m_backgroundTextColour; }
    void setBackgroundTextColour(quint32 argb) { m_backgroundTextColour = argb; }
    qint32 getPlaylistSort() const { return m_playlistSort; }
    void setPlaylistSort(qint32 sort) { m_playlistSort = sort; }

    friend bool operator==(const OverrideProperties &, const OverrideProperties &) = default;

private:
    // Rows, columns and spacing take one byte each, so none can exceed 255; the defaults give a
    // grid of 3 x 4 = 12 places.
    quint8 m_rowCount = 3;
    quint8 m_columnCount = 4;
    quint8 m_gridSpacing = 10;
    quint32 m_fontSize = 15;
    quint32 m_footerFontSize = 18;
    bool m_masterStatusVisible = true;
    quint32 m_backgroundColour = 0xFFFFFFFFu;
    QString m_backgroundImagePath;
    QUuid m_backgroundImageResourceKey;
    quint32 m_backgroundTextColour = 0xFF000000u;
    qint32 m_playlistSort = Alphabetical;
};

} // namespace Kiv
