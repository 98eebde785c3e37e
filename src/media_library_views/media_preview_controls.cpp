/*
 * A transport bar with play and pause in one button, two jump buttons, an optional stop button, a
 * position slider and a time label. It plays nothing itself: clicks and slider moves go out as
 * signals, and the owner reports back through the setters, which emit none of them. Both sides
 * drive one state of stopped, playing or paused, from which refreshButtons derives the buttons'
 * look. A new clip starts with setDuration, which leaves the bar stopped; the slider follows
 * setPosition only once the state has changed to playing or paused.
 */
#include "media_library_views/media_preview_controls.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QSignalBlocker>
#include <QSlider>
#include <QTime>
#include <QToolButton>

#include <algorithm>
#include <climits>

namespace MediaWidgets {

namespace {

QToolButton *makeButton(const char *name, QWidget *parent)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setAutoRaise(true);
    return button;
}

} // namespace

ControlsWidget::ControlsWidget(const PreviewOptions &options, QWidget *parent) : TranslatableWidget(parent)
{
    m_timeLabel = new QLabel(this);
    m_timeLabel->setObjectName(QStringLiteral("timeLabel"));
    m_slider = new QSlider(Qt::Horizontal, this);
    m_slider->setObjectName(QStringLiteral("positionSlider"));
    // With tracking on, valueChanged comes during a drag and not just at its end, so the picture
    // can follow the handle.
    m_slider->setTracking(true);
    m_playPauseButton = makeButton("playPauseButton", this);
    m_jumpForwardsButton = makeButton("jumpForwardsButton", this);
    m_jumpBackwardsButton = makeButton("jumpBackwardsButton", this);
    m_jumpBackwardsButton->setEnabled(false);
    // The stop icon decides whether there is a stop button, and with it the layout: one row
    // without it, the slider above a row of buttons with it. Code that uses the button has to
    // check for null.
    if (!options.stopIcon.isNull()) {
        m_stopButton = makeButton("stopButton", this);
        m_stopButton->setEnabled(false);
    }

    if (!m_stopButton) {
        auto *row = new QHBoxLayout(this);
        row->addWidget(m_jumpBackwardsButton);
        row->addWidget(m_playPauseButton);
        row->addWidget(m_jumpForwardsButton);
        row->addWidget(m_slider, 1);
        row->addWidget(m_timeLabel);
    } else {
        auto *grid = new QGridLayout(this);
        grid->addWidget(m_slider, 0, 0);
        grid->addWidget(m_timeLabel, 0, 1);
        grid->setColumnStretch(0, 1);
        auto *buttons = new QHBoxLayout;
        buttons->addStretch();
        buttons->addWidget(m_playPauseButton);
        buttons->addWidget(m_jumpBackwardsButton);
        buttons->addWidget(m_jumpForwardsButton);
        buttons->addWidget(m_stopButton);
        buttons->addStretch();
        grid->addLayout(buttons, 1, 0, 1, 2);
    }
    setIcons(options);

    connect(m_playPauseButton, &QToolButton::clicked, this, &ControlsWidget::onPlayPauseClicked);
    connect(m_jumpForwardsButton, &QToolButton::clicked, this, &ControlsWidget::skipForwards);
    connect(m_jumpBackwardsButton, &QToolButton::clicked, this, &ControlsWidget::skipBackwards);
    if (m_stopButton)
        connect(m_stopButton, &QToolButton::clicked, this, &ControlsWidget::stop);
    connect(m_slider, &QSlider::sliderPressed, this, [this] {
        // Set before the signal goes out, so that a position reported by a receiver no longer
        // moves the handle under the user's mouse.
        m_sliderHeld = true;
        emit positionControlGrabbed();
    });
    connect(m_slider, &QSlider::valueChanged, this, &ControlsWidget::positionControlMoved);
    connect(m_slider, &QSlider::sliderReleased, this, [this] {
        m_sliderHeld = false;
        emit positionControlReleased();
    });
    setDuration(0);
}

ControlsWidget::~ControlsWidget() = default;

void ControlsWidget::setIcons(const PreviewOptions &options)
{
    m_playIcon = options.playIcon;
    m_pauseIcon = options.pauseIcon;
    m_jumpForwardsButton->setIcon(options.jumpForwardsIcon);
    m_jumpBackwardsButton->setIcon(options.jumpBackwardsIcon);
    if (m_stopButton)
        m_stopButton->setIcon(options.stopIcon);
    // Without a usable size the buttons keep the icon size of the style.
    if (options.iconSize.width() > 0 && options.iconSize.height() > 0) {
        for (QToolButton *button : {m_playPauseButton, m_jumpForwardsButton, m_jumpBackwardsButton, m_stopButton}) {
            if (button)
                button->setIconSize(options.iconSize);
        }
    }
    refreshButtons();
}

void ControlsWidget::setDuration(qint64 durationMs)
{
    // Stopped comes first, so setPosition resets just the time label here; the slider follows
    // below together with its range.
    m_state = Stopped;
    setPosition(0);
    {
        // A shorter range can pull the old value down, say from 9000 to 5000, and the resulting
        // valueChanged would go out as a seek.
        const QSignalBlocker blocker(m_slider);
        m_slider->setRange(0, int(std::clamp<qint64>(durationMs, 0, INT_MAX)));
        m_slider->setValue(0);
    }
    refreshButtons();
}

void ControlsWidget::setPosition(qint64 positionMs)
{
    // While the user holds the slider its handle stays theirs, but the label below still follows
    // the positions reported.
    if (!m_sliderHeld && m_state != Stopped) {
        {
            const QSignalBlocker blocker(m_slider);
            m_slider->setValue(int(std::clamp<qint64>(positionMs, 0, INT_MAX)));
        }
        m_jumpForwardsButton->setEnabled(m_slider->value() < m_slider->maximum());
        m_jumpBackwardsButton->setEnabled(m_slider->value() > 0);
    }
    // QTime wraps at midnight, so the time is capped one millisecond short of a day. 3725000 ms
    // shows as 01:02:05.
    m_timeLabel->setText(
        QTime(0, 0).addMSecs(int(std::clamp<qint64>(positionMs, 0, 86399999))).toString(QStringLiteral("HH:mm:ss")));
}

void ControlsWidget::setPlaying()
{
    if (m_state == Playing)
        return;
    m_state = Playing;
    refreshButtons();
}

void ControlsWidget::setPaused()
{
    if (m_state == Paused)
        return;
    m_state = Paused;
    refreshButtons();
}

void ControlsWidget::stop()
{
    if (m_state == Stopped)
        return;
    // Still in the old state, so that the slider goes back to 0 too.
    setPosition(0);
    // The state changes before the signal, so a receiver that calls stop again gets no second
    // signal.
    m_state = Stopped;
    emit stopped();
    refreshButtons();
}

void ControlsWidget::onPlayPauseClicked()
{
    // Paused and stopped both lead to play; the receiver has to know whether to resume or to open
    // the file. The buttons are refreshed last because a receiver may change the state again.
    if (m_state == Playing) {
        m_state = Paused;
        emit pauseClicked();
    } else {
        m_state = Playing;
        emit playClicked();
    }
    refreshButtons();
}

void ControlsWidget::refreshButtons()
{
    const bool playing = m_state == Playing;
    m_playPauseButton->setToolTip(playing ? tr("Pause") : tr("Play"));
    m_playPauseButton->setIcon(playing ? m_pauseIcon : m_playIcon);
    // A maximum of 0 means no clip length is known. The forward button stays enabled then, since
    // the controller can start playback from a jump.
    m_jumpForwardsButton->setEnabled(m_slider->value() < m_slider->maximum() || m_slider->maximum() == 0);
    m_jumpBackwardsButton->setEnabled(m_slider->value() > 0);
    if (m_stopButton)
        m_stopButton->setEnabled(m_state != Stopped);
}

void ControlsWidget::retranslate()
{
    m_jumpForwardsButton->setToolTip(tr("Jump forwards"));
    m_jumpBackwardsButton->setToolTip(tr("Jump backwards"));
    if (m_stopButton)
        m_stopButton->setToolTip(tr("Stop"));
    // The play button's tooltip depends on the state, so it is translated there.
    refreshButtons();
}

} // namespace MediaWidgets
