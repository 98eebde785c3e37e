#pragma once

#include <QObject>
#include <QString>
#include <QtGlobal>

#include <memory>

class MediaPlayer;

namespace MediaWidgets {

class AbstractMediaPreviewRenderer;
class ControlsWidget;

// Plays one file for a preview and follows a transport bar, which it does
// not own. The playing itself is the subclass's: prepare, close, pause,
// play, seek. A controller is stopped until playback starts and again after
// a stop; with the loop option the clip starts over at its end instead of
// pausing there.
class AbstractController : public QObject
{
    Q_OBJECT
public:
    AbstractController(int jumpStepMs, ControlsWidget *controls, QObject *parent = nullptr);
    ~AbstractController() override;

    // Opens the file (empty for none) and shows its length, stopped at the
    // start.
    void setMedia(const QString &path);
    // Opens the file and plays it.
    void playMedia(const QString &path);
    // Ends playback: the transport bar goes back to its start and the file
    // is closed; the next play opens it again.
    void stop();
    void setPosition(qint64 positionMs);
    void onLastFrame();

    QString mediaPath() const { return m_mediaPath; }
    bool isStopped() const { return m_stopped; }
    bool loops() const { return m_loop; }
    void setLoop(bool loop) { m_loop = loop; }
    int jumpStep() const { return m_jumpStepMs; }
    void setJumpStep(int jumpStepMs) { m_jumpStepMs = jumpStepMs; }
    ControlsWidget *controls() const { return m_controls; }

    // The duration in milliseconds, 0 when the file cannot be played.
    virtual qint64 prepareMedia(const QString &path) = 0;
    virtual void closeMedia() = 0;
    virtual void pause() = 0;
    virtual void play() = 0;
    virtual void seek(qint64 positionMs, bool relative) = 0;
    virtual bool isPlaying() const = 0;

protected:
    // Prepares when needed and starts playing; false when there is nothing
    // to play.
    void startPlayback();

private:
    void onGrabbed();
    void onMoved(int positionMs);
    void onReleased();
    void onPlayClicked();
    void onPauseClicked();
    void onStopped();
    void onJumpForwards();
    void onJumpBackwards();

    ControlsWidget *m_controls;
    QString m_mediaPath;
    bool m_needsPrepare = true;
    bool m_sliderHeld = false;
    bool m_wasPlaying = false;
    bool m_stopped = true;
    bool m_loop = false;
    int m_jumpStepMs;
};

// Plays through a media player of its own, on the player's thread, into a
// renderer it does not own, scaled into a box of the preview width by three
// quarters of it.
class PreviewController : public AbstractController
{
    Q_OBJECT
public:
    PreviewController(int previewWidth, int jumpStepMs, AbstractMediaPreviewRenderer *renderer,
                      ControlsWidget *controls, QObject *parent = nullptr);
    ~PreviewController() override;

    qint64 prepareMedia(const QString &path) override;
    void closeMedia() override;
    void pause() override;
    void play() override;
    void seek(qint64 positionMs, bool relative) override;
    bool isPlaying() const override;

    int previewWidth() const { return m_previewWidth; }
    // The threads of the player's decoder; 0 while no clip is open.
    int decoderThreads() const;

protected:
    bool event(QEvent *event) override;

private:
    std::unique_ptr<MediaPlayer> m_player;
    AbstractMediaPreviewRenderer *m_renderer;
    int m_previewWidth;
    bool m_open = false;
};

} // namespace MediaWidgets
