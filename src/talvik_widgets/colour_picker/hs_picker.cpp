#include "talvik_widgets/colour_picker/hs_picker.h"

#include <QCursor>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace Talvik {

namespace {

constexpr double pi = std::numbers::pi;

// The grey that the disabled wheel shows for a colour: a weighted sum that
// keeps yellow light and blue dark, as the eye sees them.
QRgb greyOf(QRgb colour)
{
    const int grey = (11 * qRed(colour) + 16 * qGreen(colour) + 5 * qBlue(colour)) / 32;
    return qRgb(grey, grey, grey);
}

} // namespace

// The same 16-bit rounding of hue and saturation and the same sextant
// arithmetic as QColor, so that the wheel shows exactly Qt's colours. The
// wheel calls it for every pixel, where QColor's general path was most of the
// time.
QRgb HSPicker::wheelColour(float hue, float saturation)
{
    constexpr float full = 65535.0f;
    const int hue16 = qRound(hue * 36000.0f);
    const int saturation16 = qRound(saturation * full);
    if (saturation16 == 0)
        return qRgba(255, 255, 255, 255);
    const float h = hue16 == 36000 ? 0.0f : float(hue16) / 6000.0f;
    const float s = float(saturation16) / full;
    const int sextant = int(h);
    const float f = h - float(sextant);
    const float p = 1.0f - s;
    float r = 1.0f;
    float g = 1.0f;
    float b = 1.0f;
    if (sextant & 1) {
        const float q = 1.0f - s * f;
        switch (sextant) {
        case 1: r = q, g = 1.0f, b = p; break;
        case 3: r = p, g = q, b = 1.0f; break;
        case 5: r = 1.0f, g = p, b = q; break;
        }
    } else {
        const float t = 1.0f - s * (1.0f - f);
        switch (sextant) {
        case 0: r = 1.0f, g = t, b = p; break;
        case 2: r = p, g = 1.0f, b = t; break;
        case 4: r = t, g = p, b = 1.0f; break;
        }
    }
    const auto eight = [full](float channel) {
        const int wide = qRound(channel * full);
        return (wide + 0x80 - ((wide + 0x80) >> 8)) >> 8;
    };
    return qRgba(eight(r), eight(g), eight(b), 255);
}

namespace {

// The colour the overlay marks; null when it cannot be shown as a colour.
QColor displayColour(const RGBData &colour)
{
    if (!colour.hasDisplayColour())
        return QColor();
    return QColor(colour.red, colour.green, colour.blue, colour.alpha);
}

// A ring 9 pixels across centred on the pixel, its pen on pixel centres so
// that it stays crisp when smoothed.
void drawMark(QPainter &painter, QPoint pixel)
{
    painter.drawEllipse(QPointF(pixel) + QPointF(0.5, 0.5), 4.0, 4.0);
}

// The angle of a hue, measured on its fraction of a turn so that a whole
// turn lands exactly where 0 does (sin 2pi is not quite 0 in floating point).
double turnAngle(float hue)
{
    return 2.0 * pi * (double(hue) - std::floor(double(hue)));
}

} // namespace

void MultipleHSOverlay::setColours(std::vector<RGBData> colours)
{
    m_colours = std::move(colours);
    emit changed();
}

void MultipleHSOverlay::clear()
{
    if (m_colours.empty())
        return;
    m_colours.clear();
    emit changed();
}

void MultipleHSOverlay::paint(QPainter &painter, const HSPicker &picker)
{
    if (m_colours.empty())
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::black);
    painter.setBrush(Qt::NoBrush);
    for (const RGBData &colour : m_colours) {
        const QColor shown = displayColour(colour);
        // Greys have no hue (Qt answers -1) and sit at the centre with
        // saturation 0, as do colours that cannot be shown at all.
        const float hue = shown.isValid() ? shown.hsvHueF() : 0.0f;
        const float saturation = shown.isValid() ? shown.hsvSaturationF() : 0.0f;
        const QPoint point = picker.pointFor(hue, saturation);
        drawMark(painter, point);
    }
    painter.restore();
}

HSPicker::WheelImages HSPicker::renderWheel(int diameter)
{
    WheelImages images{QImage(diameter, diameter, QImage::Format_ARGB32),
                       QImage(diameter, diameter, QImage::Format_ARGB32)};
    images.colour.fill(Qt::transparent);
    images.grey.fill(Qt::transparent);
    const int radius = diameter / 2;
    const int radius2 = radius * radius;

    // The pixels are written through the images' bits directly: scanLine()
    // on a non-const image checks for sharing on every call.
    uchar *const colourBits = images.colour.bits();
    uchar *const greyBits = images.grey.bits();
    const qsizetype colourStride = images.colour.bytesPerLine();
    const qsizetype greyStride = images.grey.bytesPerLine();
    auto put = [&](float hue, float saturation, int dx, int dy) {
        const QRgb colour = wheelColour(hue, saturation);
        const int x = radius + dx;
        const int y = radius + dy;
        reinterpret_cast<QRgb *>(colourBits + y * colourStride)[x] = colour;
        reinterpret_cast<QRgb *>(greyBits + y * greyStride)[x] = greyOf(colour);
    };

    // One eighth of the disc, i along an axis and j across it, gives the
    // other seven by mirroring: one arctangent for eight pixels. Hues run
    // clockwise from straight up, in sixths of a turn (a = 0..0.75).
    for (int i = 0; i < radius - 1; ++i) {
        for (int j = 0; j <= i; ++j) {
            const int distance2 = i * i + j * j;
            if (distance2 > radius2)
                break;
            const float a = i == 0 ? 0.0f : float(std::atan(double(j) / double(i)) * 3.0 / pi);
            const float saturation = float(std::sqrt(double(distance2)) / radius);
            put(a / 6.0f, saturation, j, -i);
            put((1.5f - a) / 6.0f, saturation, i, -j);
            put((1.5f + a) / 6.0f, saturation, i, j);
            put((3.0f - a) / 6.0f, saturation, j, i);
            put((3.0f + a) / 6.0f, saturation, -j, i);
            put((4.5f - a) / 6.0f, saturation, -i, j);
            put((4.5f + a) / 6.0f, saturation, -i, -j);
            put((6.0f - a) / 6.0f, saturation, -j, -i);
        }
    }
    return images;
}

HSPicker::HSPicker(QWidget *parent) : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
}

HSPicker::~HSPicker() = default;

QSize HSPicker::sizeHint() const
{
    return QSize(200, 200);
}

QSize HSPicker::minimumSizeHint() const
{
    return QSize(100, 100);
}

void HSPicker::setColour(uint hue, uint saturation)
{
    m_hue = float(std::min(hue, 360u)) / 360.0f;
    m_saturation = float(std::min(saturation, 255u)) / 255.0f;
    repaint();
}

void HSPicker::clearColour()
{
    m_hue = -1.0f;
    update();
}

void HSPicker::addOverlay(HSPickerOverlay *overlay)
{
    if (!overlay)
        return;
    m_overlays.push_back(overlay);
    connect(overlay, &HSPickerOverlay::changed, this, qOverload<>(&QWidget::update));
    update();
}

void HSPicker::removeOverlay(HSPickerOverlay *overlay)
{
    const auto found = std::find(m_overlays.begin(), m_overlays.end(), overlay);
    if (found == m_overlays.end())
        return;
    disconnect(overlay, nullptr, this, nullptr);
    m_overlays.erase(found);
    update();
}

QPoint HSPicker::pointFor(float hue, float saturation) const
{
    const double angle = turnAngle(hue);
    return QPoint(int(width() / 2 + m_radius * std::sin(angle) * saturation),
                  int(height() / 2 - m_radius * std::cos(angle) * saturation));
}

void HSPicker::emitSelection(bool finished)
{
    // Without a marker (a press outside the disc before any pick) the
    // selection reads as red at saturation 0 rather than a negative hue.
    const uint hue = m_hue < 0.0f ? 0u : uint(m_hue * 360.0f);
    const uint saturation = uint(m_saturation * 255.0f);
    if (finished)
        emit colourSelectFinished(hue, saturation);
    else
        emit colourSelectInProgress(hue, saturation);
}

void HSPicker::ensureWheel()
{
    const int diameter = std::min(width(), height()) & ~1;
    if (diameter <= 0) {
        m_wheel.reset();
        m_radius = 0;
        return;
    }
    if (m_wheel && m_wheel->colour.width() == diameter)
        return;
    WheelImages images = renderWheel(diameter);
    auto wheel = std::make_unique<Wheel>();
    wheel->colour = QPixmap::fromImage(images.colour);
    wheel->grey = QPixmap::fromImage(images.grey);
    m_wheel = std::move(wheel);
    m_radius = diameter / 2;
}

void HSPicker::paintEvent(QPaintEvent *)
{
    if (m_painting)
        return;
    m_painting = true;
    ensureWheel();

    QPainter painter(this);
    if (m_wheel) {
        const QPixmap &pixmap = isEnabled() ? m_wheel->colour : m_wheel->grey;
        painter.drawPixmap((width() - pixmap.width()) / 2, (height() - pixmap.height()) / 2, pixmap);
    }
    painter.setRenderHint(QPainter::Antialiasing);
    if (m_hue != -1.0f) {
        painter.setPen(Qt::black);
        painter.setBrush(Qt::NoBrush);
        const double angle = turnAngle(m_hue);
        const QPoint centre(int(m_radius * std::sin(angle) * m_saturation + width() / 2),
                            int(-m_radius * std::cos(angle) * m_saturation + height() / 2));
        drawMark(painter, centre);
    }
    for (HSPickerOverlay *overlay : m_overlays)
        overlay->paint(painter, *this);
    m_painting = false;
}

bool HSPicker::pick(QMouseEvent *event, bool press)
{
    ensureWheel();
    if (m_radius <= 0)
        return false;
    const QPointF position = event->position();
    int dx = int(std::lround(position.x())) - width() / 2;
    int dy = int(std::lround(position.y())) - height() / 2;
    const int radius2 = m_radius * m_radius;
    int distance2 = dx * dx + dy * dy;
    if (distance2 > radius2) {
        if (press)
            return false;
        // Dragged off the disc: the marker stays on the rim at the pointer's
        // angle and the pointer is brought back to it (where the platform
        // lets a program move the pointer).
        const int r = int(std::sqrt(double(distance2)));
        dx = dx * m_radius / r;
        dy = dy * m_radius / r;
        distance2 = radius2;
        m_warpTarget = mapToGlobal(QPoint(width() / 2 + dx, height() / 2 + dy));
        m_warped = true;
        QCursor::setPos(screen(), m_warpTarget);
    }

    double angle;
    if (dy == 0)
        angle = dx >= 0 ? pi / 2 : 3 * pi / 2;
    else {
        angle = std::atan2(double(dx), double(-dy));
        while (angle < 0)
            angle += 2 * pi;
    }
    m_hue = float(angle / (2 * pi));
    m_saturation = float(std::sqrt(double(distance2)) / m_radius);
    emitSelection(false);
    repaint();
    return true;
}

void HSPicker::mousePressEvent(QMouseEvent *event)
{
    if (event->buttons() & Qt::LeftButton)
        pick(event, true);
    // The marker stands in for the pointer while a button is held.
    setCursor(Qt::BlankCursor);
}

void HSPicker::mouseMoveEvent(QMouseEvent *event)
{
    if (m_warped) {
        m_warped = false;
        // Only the move that lands where the pointer was sent is the echo of
        // the warp; a platform that ignored the warp sends a real move next.
        if (event->globalPosition().toPoint() == m_warpTarget) {
            event->ignore();
            return;
        }
    }
    if (!(event->buttons() & Qt::LeftButton)) {
        event->ignore();
        return;
    }
    pick(event, false);
}

void HSPicker::mouseReleaseEvent(QMouseEvent *)
{
    emitSelection(true);
    unsetCursor();
}

} // namespace Talvik
