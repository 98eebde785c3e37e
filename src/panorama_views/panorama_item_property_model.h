#pragma once

#include "talvik_core/archive/array_change.h"
#include "talvik_core/archive/transponder.h"
#include "talvik_core/containers/bit_vector.h"
#include "talvik_widgets/properties/deprecated_property_model.h"

#include <QRect>
#include <QtGlobal>

#include <climits>
#include <initializer_list>

namespace Kiv {
class MediaMetaDataSource;
class PanoramaContentInstance;
} // namespace Kiv

// The geometry and lock of the content instances selected on the current
// panorama, one value per property merged over the selection (a property
// whose instances differ has no value), for the property panel of the
// panorama view. Every edit becomes one undoable command; edits that would
// leave an instance outside its panorama are refused before anything is
// pushed, and an absolute edit that is refused announces the current value
// again so that the editor shows it.
class PanoramaItemPropertyModel : public Talvik::Deprecated::AbstractPropertyModel
{
    Q_OBJECT
public:
    enum Property : uint {
        X = 0,
        Y = 1,
        Width = 2,
        Height = 3,
        WidthUnits = 4,
        HeightUnits = 5,
        DefaultWidth = 6,
        DefaultHeight = 7,
        Locked = 8,
    };
    static constexpr int propertyTotal = 9;

    enum Units : uint { Pixels = 0, Percent = 1 };

    // The metadata source is the application's media clip model, which the
    // move and resize commands take media lengths from; null gives a source
    // that knows nothing.
    explicit PanoramaItemPropertyModel(Kiv::MediaMetaDataSource *metaData, QObject *parent = nullptr);
    ~PanoramaItemPropertyModel() override;

    QVariant value(uint propertyId) const override;
    bool setValue(uint propertyId, const QVariant &value) override;
    // A step of a property that shows no value: every selected instance moves
    // or grows by the same amount. True when a command was pushed.
    bool offsetValue(uint propertyId, const QVariant &delta) override;
    Flags flags(uint propertyId) const override;

    qint32 panoramaId() const { return m_panoramaId; }
    const BitSet &selection() const { return m_selection; }
    // In panorama pixels, edges inclusive; null while nothing is selected.
    QRect boundingRect() const { return m_bounds; }

    void setWidth(int width);
    void setHeight(int height);
    bool resizeWidthBy(int delta);
    bool resizeHeightBy(int delta);

public slots:
    // The panorama shown and the content instances selected on it; -1 for
    // no panorama disables every property.
    void setSelection(qint32 panoramaId, const BitSet &instanceIds);
    // Forgets panorama and selection without announcing anything, for a
    // location that closes.
    void reset();
    void onContentArrayChanged(const Archive::ArrayChange<Kiv::PanoramaContentInstance> &change);
    // The panorama view state's current tab becomes the current panorama.
    void onViewStateChanged(const Archive::ObjectChangeSignal &change);

private:
    enum class Mode { Absolute, Relative };

    void emitFlags(std::initializer_list<uint> ids);
    void recompute();
    void updateBounds();
    QSize panoramaSize() const;
    void setPosition(uint propertyId, int position);
    bool step(uint propertyId, int delta);
    bool resize(qint64 value, uint propertyId, Mode mode);
    void setLocked(bool locked);

    Kiv::MediaMetaDataSource *m_metaData;
    qint32 m_panoramaId = -1;
    BitSet m_selection;
    QRect m_bounds;
    // Mixed values are INT_MIN and 0xFFFFFFFF, as the valid bits also say.
    int m_x = INT_MIN;
    int m_y = INT_MIN;
    uint m_width = ~0u;
    uint m_height = ~0u;
    uint m_widthUnits = ~0u;
    uint m_heightUnits = ~0u;
    uint m_defaultWidth = ~0u;
    uint m_defaultHeight = ~0u;
    enum class LockState { None, Mixed, Uniform } m_lockState = LockState::None;
    bool m_locked = false;
};
