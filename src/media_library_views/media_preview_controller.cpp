/*
 * Ties a transport bar to a media player: the bar's signals become play, pause and seek calls, and
 * the player's progress comes back to the bar as events. One flag decides whether the next play
 * opens the file first or resumes it, another keeps late events from moving a stopped bar. Frames
 * go to the renderer from the player's thread, while the controller hears of them through posted
 * events, so the bar is updated on the controller's own thread.
 */
#include "media_library_views/media_preview_controller.h"

#include "media_library_views/media_preview_controls.h"
#include "media_library_views/media_preview_renderer.h"
#include "media_sync/media/media_player.h"

#include <QCoreApplication>
#include <QPointer>

#include <algorithm>

namespace MediaWidgets {

AbstractController::AbstractController(int jumpStepMs, ControlsWidget *controls, QObject *parent)
    : QObject(parent), m_controls(controls), m_jumpStepMs(jumpStepMs)
{
    connect(controls, &ControlsWidget::positionControlGrabbed, this, &AbstractController::onGrabbed);
    connect(controls, &ControlsWidget::positionControlMoved, this, &AbstractController::onMoved);
    connect(controls, &ControlsWidget::positionControlReleased, this, &AbstractController::onReleased);
    connect(controls, &ControlsWidget::playClicked, this, &AbstractController::onPlayClicked);
    connect(controls, &ControlsWidget::pauseClicked, this, &AbstractController::onPauseClicked);
    connect(controls, &ControlsWidget::stopped, this, &AbstractController::onStopped);
    connect(controls, &ControlsWidget::skipForwards, this, &AbstractController::onJumpForwards);
    connect(controls, &ControlsWidget::skipBackwards, this, &AbstractController::onJumpBackwards);
}

AbstractController::~AbstractController() = default;

void AbstractController::setMedia(const QString &path)
{
    m_mediaPath = path;
    m_stopped = true;
    if (path.isEmpty()) {
        m_needsPrepare = true;
        closeMedia();
        m_controls->setDuration(0);
        return;
    }
    const qint64 duration = prepareMedia(path);
    // A file that opened needs no second opening at the first play.
    m_needsPrepare = duration <= 0;
    m_controls->setDuration(duration);
}

void AbstractController::playMedia(const QString &path)
{
    m_mediaPath = path;
    m_needsPrepare = true;
    startPlayback();
    m_controls->setPlaying();
}

void AbstractController::stop()
{
    m_needsPrepare = true;
    m_stopped = true;
    // Resetting the bar this way emits no stopped signal, so onStopped does not run on top of
    // this.
    m_controls->setDuration(0);
    closeMedia();
}

void AbstractController::setPosition(qint64 positionMs)
{
    m_controls->setPosition(positionMs);
}

void AbstractController::startPlayback()
{
    // After a pause nothing needs preparing, so a play click goes straight on to play with the
    // file still open.
    if (m_needsPrepare && !m_mediaPath.isEmpty()) {
        m_needsPrepare = false;
        const qint64 duration = prepareMedia(m_mediaPath);
        // setDuration also puts the bar into its stopped state, which is why callers call
        // setPlaying after this method and not before it.
        m_controls->setDuration(std::max<qint64>(duration, 0));
        if (duration <= 0)
            return;
    }
    m_stopped = false;
    play();
}

void AbstractController::onLastFrame()
{
    // A stop may overtake the end marker on its way from the player.
    if (m_stopped || m_sliderHeld || m_controls->isSliderHeld())
        return;
    // Back to the start first, so that both a looped round and a play click after the pause begin
    // there.
    seek(0, false);
    if (m_loop && !m_stopped) {
        play();
        return;
    }
    pause();
    m_controls->setPaused();
}

void AbstractController::onGrabbed()
{
    // Remembered so that the release resumes a clip that was running and leaves a paused one
    // paused.
    m_wasPlaying = isPlaying();
    if (m_wasPlaying)
        pause();
    m_sliderHeld = true;
}

void AbstractController::onMoved(int positionMs)
{
    // The bar blocks its slider's signals when it sets a position itself, so the frames shown do
    // not come back here as seeks.
    seek(positionMs, false);
}

void AbstractController::onReleased()
{
    if (m_wasPlaying)
        play();
    m_sliderHeld = false;
}

void AbstractController::onPlayClicked()
{
    startPlayback();
    m_controls->setPlaying();
}

void AbstractController::onPauseClicked()
{
    pause();
    m_controls->setPaused();
}

void AbstractController::onStopped()
{
    m_needsPrepare = true;
    m_stopped = true;
    m_controls->setDuration(0);
    closeMedia();
}

void AbstractController::onJumpForwards()
{
    // After a stop the slider's range is empty but the forward button stays enabled, so a jump can
    // open the file and start it before stepping ahead.
    if (m_needsPrepare && !m_mediaPath.isEmpty()) {
        startPlayback();
        m_controls->setPlaying();
    }
    seek(m_jumpStepMs, true);
}

void AbstractController::onJumpBackwards()
{
    // The sign carries the direction: a step of 5000 goes out as -5000, which
    // PreviewController::seek turns into stepBackward(5000).
    seek(-qint64(m_jumpStepMs), true);
}

PreviewController::PreviewController(int previewWidth, int jumpStepMs, AbstractMediaPreviewRenderer *renderer,
                                     ControlsWidget *controls, QObject *parent)
    : AbstractController(jumpStepMs, controls, parent),
      m_player(std::make_unique<MediaPlayer>()),
      m_renderer(renderer),
      m_previewWidth(previewWidth)
{
}

// The player's thread ends here, before anything it posts to or renders
// into can go.
PreviewController::~PreviewController()
{
    m_player->close();
}

qint64 PreviewController::prepareMedia(const QString &path)
{
    // A preview width of 320 gives a box of 320 by 240.
    m_player->setOutputSize(QSize(m_previewWidth, int(m_previewWidth * 0.75)), true);
    QPointer<PreviewController> self(this);
    AbstractMediaPreviewRenderer *renderer = m_renderer;
    // Runs on the player's thread; it only hands over the frame and posts.
    auto onFrame = [this, self, renderer](qint64 timeMs, const Image &image) {
        // The end marker brings no picture to render. It is posted because onLastFrame works on
        // the bar, and widgets may be touched on the GUI thread only.
        if (timeMs == MediaPlayer::endTimestamp) {
            QCoreApplication::postEvent(this, new MediaPreviewLastFrameEvent);
            return;
        }
        renderer->renderFrame(timeMs, image, [self](qint64 shownMs, QSize size) {
            if (self)
                QCoreApplication::postEvent(self.data(), new FrameRenderedEvent(shownMs, size));
        });
    };
    m_open = m_player->open(path, onFrame);
    if (!m_open) {
        m_renderer->renderFrame(0, Image(), {});
        // A length of 0 makes setMedia leave the opening to the next play.
        return 0;
    }
    return m_player->durationMs();
}

int PreviewController::decoderThreads() const
{
    return m_player->decoderThreads();
}

void PreviewController::closeMedia()
{
    // The player closes before the renderer is cleared; the other way round, a frame still coming
    // from its thread could fill the cleared renderer again.
    m_player->close();
    m_open = false;
    m_renderer->clear();
}

void PreviewController::pause()
{
    m_player->pause();
}

void PreviewController::play()
{
    if (m_open)
        m_player->play();
}

void PreviewController::seek(qint64 positionMs, bool relative)
{
    if (!relative)
        m_player->seek(std::max<qint64>(positionMs, 0));
    else if (positionMs < 0)
        m_player->stepBackward(-positionMs);
    else
        m_player->stepForward(positionMs);
}

bool PreviewController::isPlaying() const
{
    return m_open && !m_player->isPaused();
}

bool PreviewController::event(QEvent *event)
{
    if (event->type() == FrameRenderedEvent::type()) {
        const auto *rendered = static_cast<FrameRenderedEvent *>(event);
        // An event posted before a stop can be delivered after it and would put an old time on the
        // reset bar.
        if (!isStopped())
            setPosition(rendered->timeMs);
        // Narrow pictures still ask for the full preview width: with 320, a frame of 180 by 240
        // gives 320 by 240.
        m_renderer->setPreferredSize(QSize(std::max(m_previewWidth, rendered->size.width()), rendered->size.height()));
        event->accept();
        return true;
    }
    if (event->type() == MediaPreviewLastFrameEvent::type()) {
        onLastFrame();
        event->accept();
        return true;
    }
    return QObject::event(event);
}

} // namespace MediaWidgets
