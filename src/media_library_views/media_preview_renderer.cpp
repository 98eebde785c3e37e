#include "media_library_views/media_preview_renderer.h"

#include <QCoreApplication>
#include <QPainter>

#include <algorithm>
#include <cstring>

namespace MediaWidgets {

QEvent::Type UpdateMediaPreviewFrameEvent::type()
{
    static const QEvent::Type registered = QEvent::Type(QEvent::registerEventType());
    return registered;
}

QEvent::Type FrameRenderedEvent::type()
{
    static const QEvent::Type registered = QEvent::Type(QEvent::registerEventType());
    return registered;
}

QEvent::Type MediaPreviewLastFrameEvent::type()
{
    static const QEvent::Type registered = QEvent::Type(QEvent::registerEventType());
    return registered;
}

AbstractMediaPreviewRenderer::~AbstractMediaPreviewRenderer() = default;

BasicPreviewRenderer::BasicPreviewRenderer(int slotCount, QWidget *target)
    : m_slots(std::size_t(std::max(slotCount, 2))), m_target(target)
{
}

BasicPreviewRenderer::~BasicPreviewRenderer() = default;

void BasicPreviewRenderer::renderFrame(qint64 timeMs, const Image &image, ShownCallback shown)
{
    quint32 state = m_state.load();
    const int newest = newestOf(state);
    const int shownSlot = shownOf(state);
    // The slot after the newest, or the next one when the painter holds that:
    // the painter only ever moves to the newest slot, which is not written.
    int next = -1;
    for (int step = 1; step <= slotCount() && next < 0; ++step) {
        const int candidate = newest < 0 ? step - 1 : (newest + step) % slotCount();
        if (candidate != newest && candidate != shownSlot)
            next = candidate;
    }
    if (next < 0)
        return;
    FrameSlot &slot = m_slots[std::size_t(next)];
    slot.timeMs = timeMs;
    slot.shown = std::move(shown);
    // Only packed pixels can be handed to the painter as they are; the
    // player delivers RGB, so anything else is shown as undecodable.
    if (image.isNull() || !Image::isPackedFormat(image.format())) {
        slot.frame = Image();
    } else {
        if (slot.frame.isNull() || slot.frame.width() != image.width() || slot.frame.height() != image.height() ||
            slot.frame.format() != image.format())
            slot.frame = Image(image.width(), image.height(), image.format());
        const int rowBytes = image.width() * Image::bitsPerPixel(image.format()) / 8;
        const int rows = std::min(image.height(), slot.frame.height());
        for (int row = 0; row < rows; ++row) {
            std::memcpy(slot.frame.bits() + qint64(row) * slot.frame.bytesPerLine(),
                        image.constBits() + qint64(row) * image.bytesPerLine(), std::size_t(rowBytes));
        }
    }
    // Made before the slot is published: the GUI thread reads the event only
    // after loading the state, so the event's memory is ordered by the same
    // release as the slot's (postEvent's own lock is out of ThreadSanitizer's
    // sight).
    QEvent *const update = m_target ? new UpdateMediaPreviewFrameEvent : nullptr;
    // The painter may have moved meanwhile, to the old newest slot only.
    while (!m_state.compare_exchange_weak(state, packed(next, shownOf(state)))) {}
    if (update)
        QCoreApplication::postEvent(m_target, update);
}

void BasicPreviewRenderer::clear()
{
    m_state.store(packed(-1, -1));
    if (!m_target)
        return;
    m_target->update();
    QCoreApplication::postEvent(m_target, new UpdateMediaPreviewFrameEvent);
}

bool BasicPreviewRenderer::handleEvent(QEvent *event)
{
    const quint32 state = m_state.load();
    if (event->type() != UpdateMediaPreviewFrameEvent::type())
        return false;
    if (m_target && newestOf(state) != shownOf(state))
        m_target->update();
    event->accept();
    return true;
}

int BasicPreviewRenderer::takeNewestSlot()
{
    // Adopts the newest slot only while it still is the newest: a slot marked
    // shown after the writer had moved on might be the one it fills next.
    quint32 state = m_state.load();
    while (newestOf(state) != shownOf(state)) {
        if (m_state.compare_exchange_weak(state, packed(newestOf(state), newestOf(state))))
            break;
    }
    return newestOf(state);
}

QImage BasicPreviewRenderer::slotImage(int slot) const
{
    const FrameSlot *frame = slotAt(slot);
    if (!frame || frame->frame.isNull())
        return QImage();
    const Image &image = frame->frame;
    return QImage(image.constBits(), image.width(), image.height(), image.bytesPerLine(),
                  QImage::Format(image.format()));
}

const BasicPreviewRenderer::FrameSlot *BasicPreviewRenderer::slotAt(int slot) const
{
    if (slot < 0 || slot >= slotCount())
        return nullptr;
    return &m_slots[std::size_t(slot)];
}

void BasicPreviewRenderer::notifyFrameShown(int slot, QSize fallbackSize)
{
    const FrameSlot *frame = slotAt(slot);
    if (!frame || !frame->shown)
        return;
    const QSize size = frame->frame.isNull() ? fallbackSize : QSize(frame->frame.width(), frame->frame.height());
    frame->shown(frame->timeMs, size);
}

PreviewRendererWidget::PreviewRendererWidget(QWidget *parent) : QWidget(parent), m_renderer(3, this)
{
    m_renderer.setPreferredSize(QSize(320, 240));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

PreviewRendererWidget::~PreviewRendererWidget() = default;

void PreviewRendererWidget::setFitMode(int mode)
{
    m_fitMode = mode;
    update();
}

QRect PreviewRendererWidget::fitRect(const QRect &area, int fitMode, QSize imageSize)
{
    QSize size = imageSize;
    switch (fitMode) {
    case 1: size.scale(area.size(), Qt::KeepAspectRatio); break;
    case 2: size.scale(area.size(), Qt::KeepAspectRatioByExpanding); break;
    case 3: size = area.size(); break;
    default: break;
    }
    QRect rect(QPoint(), size);
    rect.moveCenter(area.center());
    return rect;
}

bool PreviewRendererWidget::event(QEvent *event)
{
    if (m_renderer.handleEvent(event))
        return true;
    return QWidget::event(event);
}

void PreviewRendererWidget::paintEvent(QPaintEvent *)
{
    if (m_renderer.newestIndex() < 0)
        return;
    const int slot = m_renderer.takeNewestSlot();
    QPainter painter(this);
    const QImage image = m_renderer.slotImage(slot);
    if (image.isNull()) {
        painter.drawText(rect(), Qt::AlignCenter, tr("Unable to preview media"));
    } else {
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(fitRect(rect(), m_fitMode, image.size()), image);
    }
    painter.end();
    m_renderer.notifyFrameShown(slot, m_renderer.preferredSize());
}

} // namespace MediaWidgets
