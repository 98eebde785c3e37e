#pragma once

#include "talvik_widgets/translatable_widget.h"

#include <QIcon>
#include <QSize>
#include <QWidget>

class QLabel;
class QSlider;
class QToolButton;

namespace MediaWidgets {

// How a transport bar and a preview look and step.
struct PreviewOptions
{
    QIcon playIcon;
    QIcon pauseIcon;
    QIcon jumpForwardsIcon;
    QIcon jumpBackwardsIcon;
    int jumpStepMs = 2000;
    // A bar built without a stop icon has no stop button.
    QIcon stopIcon;
    // Invalid keeps the buttons' own size.
    QSize iconSize;
    // Of the frame in a preview widget; see PreviewRendererWidget.
    int fitMode = 0;
};

// The transport bar of a preview: play or pause, jumps, an optional stop, a
// position slider and a time label. It keeps the play state it shows and
// reports the user's requests; a controller does the playing.
class ControlsWidget : public Talvik::TranslatableWidget<QWidget>
{
    Q_OBJECT
public:
    enum PlayState { Stopped = 0, Paused = 1, Playing = 2 };

    explicit ControlsWidget(const PreviewOptions &options, QWidget *parent = nullptr);
    ~ControlsWidget() override;

    void setIcons(const PreviewOptions &options);
    // Back to stopped at 0 with the slider's range 0 to the duration.
    void setDuration(qint64 durationMs);
    void setPosition(qint64 positionMs);
    void setPlaying();
    void setPaused();
    // From any state but stopped: back to 0, stopped, and stopped() told.
    void stop();

    int playState() const { return m_state; }
    bool isSliderHeld() const { return m_sliderHeld; }
    QSlider *slider() const { return m_slider; }
    QLabel *timeLabel() const { return m_timeLabel; }
    QToolButton *playPauseButton() const { return m_playPauseButton; }
    QToolButton *jumpForwardsButton() const { return m_jumpForwardsButton; }
    QToolButton *jumpBackwardsButton() const { return m_jumpBackwardsButton; }
    // Null without a stop icon.
    QToolButton *stopButton() const { return m_stopButton; }

    void retranslate() override;

signals:
    void positionControlGrabbed();
    void positionControlMoved(int positionMs);
    void positionControlReleased();
    void playClicked();
    void pauseClicked();
    void stopped();
    void skipForwards();
    void skipBackwards();

private:
    void refreshButtons();
    void onPlayPauseClicked();

    QLabel *m_timeLabel = nullptr;
    QSlider *m_slider = nullptr;
    QToolButton *m_playPauseButton = nullptr;
    QToolButton *m_jumpForwardsButton = nullptr;
    QToolButton *m_jumpBackwardsButton = nullptr;
    QToolButton *m_stopButton = nullptr;
    QIcon m_playIcon;
    QIcon m_pauseIcon;
    int m_state = Stopped;
    bool m_sliderHeld = false;
};

} // namespace MediaWidgets
