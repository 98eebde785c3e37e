#pragma once

#include "record_kit/record_base.h"
#include "kiv/numbered_header.h"
#include "talvik_core/archive/archive_api.h"

#include <QSize>
#include <QString>
#include <QUuid>

namespace Kiv {

// A video-wall canvas of the location: the pixel area on which content
// instances are laid out and on which the media of the playlists that name
// it are cropped and scaled.
class Panorama : public StoredRecord<Panorama, TypeCode::KivPanorama>, public NumberedHeader
{
public:
    static constexpr quint32 arrayId = 2;

    enum ScaleMode : qint32 {
        ActualSize = 0,
        Fit = 1,
        Fill = 2,
        Stretch = 3,
    };

    Panorama() = default;
    Panorama(quint32 number, const QString &name) : NumberedHeader(number, name) {}

    void read(InStream &in) override;
    void write(OutStream &out) const override;

    const QSize &getSize() const { return m_size; }
    void setSize(const QSize &size) { m_size = size; }
    quint32 getBackgroundColour() const { return m_backgroundColour; }
    void setBackgroundColour(quint32 argb) { m_backgroundColour = argb; }
    const QUuid &getBackgroundImageResourceKey() const { return m_backgroundImageResourceKey; }
    void setBackgroundImageResourceKey(const QUuid &key) { m_backgroundImageResourceKey = key; }
    const QString &getBackgroundImagePath() const { return m_backgroundImagePath; }
    void setBackgroundImagePath(const QString &path) { m_backgroundImagePath = path; }
    qint32 getScaleMode() const { return m_scaleMode; }
    void setScaleMode(qint32 mode) { m_scaleMode = mode; }
    bool getGridVisible() const { return m_gridVisible; }
    void setGridVisible(bool visible) { m_gridVisible = visible; }
    quint32 getGridColour() const { return m_gridColour; }
    void setGridColour(quint32 argb) { m_gridColour = argb; }
    // Canvas pixels between grid lines.
    quint32 getGridSpacing() const { return m_gridSpacing; }
    void setGridSpacing(quint32 spacing) { m_gridSpacing = spacing; }
    quint32 getGridSubdivisions() const { return m_gridSubdivisions; }
    void setGridSubdivisions(quint32 subdivisions) { m_gridSubdivisions = subdivisions; }

    friend bool operator==(const Panorama &, const Panorama &) = default;

private:
    QSize m_size{1920, 1080};
    quint32 m_backgroundColour = 0xFFFFFFFFu;
    QUuid m_backgroundImageResourceKey;
    QString m_backgroundImagePath;
    qint32 m_scaleMode = ActualSize;
    bool m_gridVisible = true;
    quint32 m_gridColour = 0xFFA0A0A4u;
    quint32 m_gridSpacing = 24;
    quint32 m_gridSubdivisions = 4;
};

} // namespace Kiv

// The committed panorama's name, else the translated "Panorama" and its
// number; empty for -1 and for an id that holds no panorama.
QString getPanoramaDisplayName(qint32 panoramaId);
