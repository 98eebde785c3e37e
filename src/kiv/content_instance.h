#pragma once

#include "record_kit/record_base.h"
#include "talvik_core/archive/archive_api.h"

#include <QPoint>
#include <QUuid>

namespace Kiv {

// One output of an imported project laid on a panorama: a content target of
// a composition, or a pixel matrix. The media of a playlist play on it
// cropped to its rectangle.
class PanoramaContentInstance : public StoredRecord<PanoramaContentInstance, TypeCode::KivPanoramaContentInstance>
{
public:
    static constexpr quint32 arrayId = 8;

    // Content targets: 0 to 7 those of a composition.
    static constexpr quint8 pixelMatrixTarget = 252;
    static constexpr quint8 noTarget = 254;

    void read(InStream &in) override;
    void write(OutStream &out) const override;

    qint32 getPanoramaId() const { return m_panoramaId; }
    void setPanoramaId(qint32 id) { m_panoramaId = id; }
    // The imported project revision (array 1).
    qint32 getProjectId() const { return m_projectId; }
    void setProjectId(qint32 id) { m_projectId = id; }
    quint32 getCompositionId() const { return m_compositionId; }
    void setCompositionId(quint32 id) { m_compositionId = id; }
    quint32 getPixelMatrixId() const { return m_pixelMatrixId; }
    void setPixelMatrixId(quint32 id) { m_pixelMatrixId = id; }
    // Shared by every revision of the imported project.
    const QUuid &getProjectUuid() const { return m_projectUuid; }
    void setProjectUuid(const QUuid &uuid) { m_projectUuid = uuid; }
    quint8 getContentTarget() const { return m_contentTarget; }
    void setContentTarget(quint8 target) { m_contentTarget = target; }
    const QPoint &getPosition() const { return m_position; }
    void setPosition(const QPoint &position) { m_position = position; }
    quint16 getWidth() const { return m_width; }
    void setWidth(quint16 width) { m_width = width; }
    quint16 getHeight() const { return m_height; }
    void setHeight(quint16 height) { m_height = height; }
    quint16 getNativeWidth() const { return m_nativeWidth; }
    void setNativeWidth(quint16 width) { m_nativeWidth = width; }
    quint16 getNativeHeight() const { return m_nativeHeight; }
    void setNativeHeight(quint16 height) { m_nativeHeight = height; }
    // Higher is in front.
    qint32 getZOrder() const { return m_zOrder; }
    void setZOrder(qint32 zOrder) { m_zOrder = zOrder; }
    bool getLocked() const { return m_locked; }
    void setLocked(bool locked) { m_locked = locked; }

    friend bool operator==(const PanoramaContentInstance &, const PanoramaContentInstance &) = default;

private:
    qint32 m_panoramaId = -1;
    qint32 m_projectId = -1;
    quint32 m_compositionId = Archive::noObjectId;
    quint32 m_pixelMatrixId = Archive::noObjectId;
    QUuid m_projectUuid;
    quint8 m_contentTarget = noTarget;
    QPoint m_position;
    quint16 m_width = 0;
    quint16 m_height = 0;
    quint16 m_nativeWidth = 0;
    quint16 m_nativeHeight = 0;
    qint32 m_zOrder = 0;
    bool m_locked = false;
};

} // namespace Kiv
