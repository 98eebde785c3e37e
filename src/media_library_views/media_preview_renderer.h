#pragma once

#include "talvik_core/core/image.h"

#include <QEvent>
#include <QImage>
#include <QSize>
#include <QWidget>
#include <QtGlobal>

#include <atomic>
#include <functional>
#include <vector>

namespace MediaWidgets {

// Posted to a renderer's target widget when a new frame waits to be painted.
class UpdateMediaPreviewFrameEvent : public QEvent
{
public:
    UpdateMediaPreviewFrameEvent() : QEvent(type()) {}
    static QEvent::Type type();
};

// Posted to the controller once a frame was painted: its time and size.
class FrameRenderedEvent : public QEvent
{
public:
    FrameRenderedEvent(qint64 timeMs, QSize size) : QEvent(type()), timeMs(timeMs), size(size) {}
    static QEvent::Type type();

    qint64 timeMs;
    QSize size;
};

// Posted to the controller from the player's thread when the clip ended.
class MediaPreviewLastFrameEvent : public QEvent
{
public:
    MediaPreviewLastFrameEvent() : QEvent(type()) {}
    static QEvent::Type type();
};

// Takes decoded frames from the player's thread and gets them painted on the
// GUI thread.
class AbstractMediaPreviewRenderer
{
public:
    // Called on the GUI thread when the frame was painted, with its time and
    // size.
    using ShownCallback = std::function<void(qint64 timeMs, QSize size)>;

    virtual ~AbstractMediaPreviewRenderer();

    // The widget that shows the frames and receives the update events.
    virtual QWidget *targetWidget() const = 0;
    virtual void setPreferredSize(QSize size) = 0;
    virtual QSize preferredSize() const = 0;
    // From the player's thread; a null image stands for a frame that could
    // not be decoded. The image is copied before this returns.
    virtual void renderFrame(qint64 timeMs, const Image &image, ShownCallback shown) = 0;
    // On the GUI thread: no frame any more.
    virtual void clear() = 0;
};

// A ring of frame slots with one writer (the player's thread) and one reader
// (the GUI thread) and no lock: the writer never touches the slot the painter
// may be showing nor the newest one, which the painter may adopt at any
// moment, and the painter only ever adopts the newest published slot, so a
// slow painter skips frames instead of queueing them. The newest frame is
// never dropped while a third slot is free: after a seek of a paused clip it
// is the only frame to come. The slot count is the caller's: three keep two
// frames waiting for a small preview, more suit a painter that may hold a
// slot longer.
class BasicPreviewRenderer : public AbstractMediaPreviewRenderer
{
public:
    struct FrameSlot
    {
        qint64 timeMs = 0;
        // Null for a frame the player could not decode.
        Image frame;
        ShownCallback shown;
    };

    BasicPreviewRenderer(int slotCount, QWidget *target);
    ~BasicPreviewRenderer() override;

    QWidget *targetWidget() const override { return m_target; }
    void setPreferredSize(QSize size) override { m_preferredSize = size; }
    QSize preferredSize() const override { return m_preferredSize; }
    void renderFrame(qint64 timeMs, const Image &image, ShownCallback shown) override;
    void clear() override;

    // For the target's event handler: true for an update event, which
    // repaints the target when a newer frame waits.
    bool handleEvent(QEvent *event);
    // For hosts that paint the frame themselves: adopts the newest frame and
    // answers its slot (-1 when there is none), a QImage over the slot's
    // pixels without copying, and the shown-callback of the slot (with the
    // fallback size for a null frame).
    int takeNewestSlot();
    QImage slotImage(int slot) const;
    const FrameSlot *slotAt(int slot) const;
    void notifyFrameShown(int slot, QSize fallbackSize);

    int slotCount() const { return int(m_slots.size()); }
    int newestIndex() const { return newestOf(m_state.load()); }
    int shownIndex() const { return shownOf(m_state.load()); }

private:
    // Both indices in one word (the newest in the low half, the shown one in
    // the high half, all bits set for none), so that the painter adopts a
    // slot only while it is still the newest and the writer picks its slot
    // from a consistent pair.
    static constexpr quint32 packed(int newest, int shown)
    {
        return quint32(quint16(newest)) | (quint32(quint16(shown)) << 16);
    }
    static int newestOf(quint32 state)
    {
        const quint16 index = quint16(state);
        return index == 0xFFFF ? -1 : int(index);
    }
    static int shownOf(quint32 state) { return newestOf(state >> 16); }

    std::vector<FrameSlot> m_slots;
    std::atomic<quint32> m_state{packed(-1, -1)};
    QWidget *m_target;
    QSize m_preferredSize;
};

// Shows the newest frame of its own three-slot renderer, fitted into the
// widget by the fit mode: 0 the frame's own size, 1 fit inside keeping the
// aspect ratio, 2 cover keeping it, 3 fill; centred.
class PreviewRendererWidget : public QWidget
{
    Q_OBJECT
public:
    explicit PreviewRendererWidget(QWidget *parent = nullptr);
    ~PreviewRendererWidget() override;

    BasicPreviewRenderer *renderer() { return &m_renderer; }
    int fitMode() const { return m_fitMode; }
    void setFitMode(int mode);

    QSize sizeHint() const override { return m_renderer.preferredSize(); }

    // The rectangle an image of the size takes in the area under a fit mode.
    static QRect fitRect(const QRect &area, int fitMode, QSize imageSize);

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    BasicPreviewRenderer m_renderer;
    int m_fitMode = 0;
};

} // namespace MediaWidgets
