#pragma once

// A paint device that keeps what was drawn on it, in order: the texts with
// where they went and in which font, and the rectangles pixmaps were drawn
// into, both in the device's coordinates. A widget rendered onto it
// (QWidget::render through a QPainter on the device) tells what it drew and
// what it drew over what.

#include <QFont>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QPointF>
#include <QRectF>
#include <QSize>
#include <QString>
#include <QTextItem>

#include <vector>

namespace OrvelloTest {

class RecordingEngine : public QPaintEngine
{
public:
    struct Text
    {
        QString text;
        QPointF position;
        QFont font;
        // Place in the order of everything drawn.
        int order = 0;
        // What the painter let through while it drew the text (a text drawn
        // into a rectangle is clipped to it), in the device's coordinates;
        // null when nothing clipped it.
        QRectF clip;
    };
    struct Pixmap
    {
        QRectF target;
        int order = 0;
    };

    RecordingEngine() : QPaintEngine(QPaintEngine::AllFeatures) {}

    bool begin(QPaintDevice *) override { return true; }
    bool end() override { return true; }
    void updateState(const QPaintEngineState &) override {}
    void drawPixmap(const QRectF &target, const QPixmap &, const QRectF &) override
    {
        pixmaps.push_back({painter()->transform().mapRect(target), m_drawn++});
    }
    void drawTextItem(const QPointF &position, const QTextItem &item) override
    {
        const QRectF clip =
            painter()->hasClipping() ? painter()->transform().mapRect(painter()->clipBoundingRect()) : QRectF();
        texts.push_back({item.text(), painter()->transform().map(position), item.font(), m_drawn++, clip});
    }
    void drawPath(const QPainterPath &) override { ++m_drawn; }
    void drawPolygon(const QPointF *, int, PolygonDrawMode) override { ++m_drawn; }
    void drawRects(const QRectF *, int) override { ++m_drawn; }
    void drawLines(const QLineF *, int) override { ++m_drawn; }
    void drawEllipse(const QRectF &) override { ++m_drawn; }
    void drawImage(const QRectF &, const QImage &, const QRectF &, Qt::ImageConversionFlags) override { ++m_drawn; }
    Type type() const override { return User; }

    const Text *find(const QString &text) const
    {
        for (const Text &t : texts) {
            if (t.text == text)
                return &t;
        }
        return nullptr;
    }

    std::vector<Text> texts;
    std::vector<Pixmap> pixmaps;

private:
    int m_drawn = 0;
};

class RecordingDevice : public QPaintDevice
{
public:
    // At the resolution of the screen the widget shows on, where one is
    // given: a font's letters take as many pixels there as on the screen.
    explicit RecordingDevice(QSize size, int dpi = 96) : m_size(size), m_dpi(dpi) {}
    QPaintEngine *paintEngine() const override { return &engine; }

    mutable RecordingEngine engine;

protected:
    int metric(PaintDeviceMetric metric) const override
    {
        switch (metric) {
        case PdmWidth: return m_size.width();
        case PdmHeight: return m_size.height();
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY: return m_dpi;
        case PdmDepth: return 32;
        case PdmDevicePixelRatio: return 1;
        case PdmDevicePixelRatioScaled: return int(QPaintDevice::devicePixelRatioFScale());
        default: return QPaintDevice::metric(metric);
        }
    }

private:
    QSize m_size;
    int m_dpi;
};

} // namespace OrvelloTest
