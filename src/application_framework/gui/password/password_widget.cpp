/*
 * Masks a password entry according to the show action's checked state, and shakes a line edit by
 * animating its margins. Toggling the action, whether by the user or by the event filter on focus
 * loss, runs onShowToggled, which sets the echo mode and then the label. The shake runs on a timer
 * whose id doubles as the running flag: shake starts it, timerEvent steps the angle and reset ends
 * it.
 */
#include "application_framework/gui/password/password_widget.h"

#include <QAction>
#include <QKeyEvent>
#include <QTimerEvent>

#include <cmath>
#include <numbers>

namespace Talvik {

PasswordWidget::PasswordWidget(QWidget *parent) : TranslatableWidget(parent), m_showAction(new QAction(this))
{
    QLineEdit *edit = widget();
    connect(edit, &QLineEdit::textChanged, this, &PasswordWidget::textChanged);
    connect(edit, &QLineEdit::editingFinished, this, &PasswordWidget::editingFinished);
    edit->setEchoMode(QLineEdit::Password);
    m_showAction->setCheckable(true);
    connect(m_showAction, &QAction::toggled, this, &PasswordWidget::onShowToggled);
    edit->installEventFilter(this);
    // Focus given to this widget lands in the edit, whose key and focus events the filter handles.
    setFocusProxy(edit);
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(edit->sizePolicy());
    // Usable before the first polish sets it again.
    retranslate();
}

PasswordWidget::~PasswordWidget() = default;

void PasswordWidget::onShowToggled(bool shown)
{
    widget()->setEchoMode(shown ? QLineEdit::Normal : QLineEdit::Password);
    retranslate();
}

// The label follows the echo mode, so the mode has to be set before this runs.
void PasswordWidget::retranslate()
{
    m_showAction->setText(widget()->echoMode() == QLineEdit::Normal ? tr("Hide password") : tr("Show password"));
}

bool PasswordWidget::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == widget()) {
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent *>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                emit returnPressed();
                event->accept();
                return true;
            }
        } else if (event->type() == QEvent::FocusOut) {
            // Unchecking masks the text through the toggled signal; if already unchecked, nothing
            // is emitted. The event still goes on to the edit.
            m_showAction->setChecked(false);
        }
    }
    return TranslatableWidget::eventFilter(watched, event);
}

void PasswordWidget::changeEvent(QEvent *event)
{
    TranslatableWidget::changeEvent(event);
}

void ShakingLineEdit::shake()
{
    // A restart rewinds the angle but keeps the running timer, so a second one is never started.
    m_angle = 0;
    if (!m_timerId)
        m_timerId = startTimer(7, Qt::CoarseTimer);
}

void ShakingLineEdit::stopShaking()
{
    if (m_timerId)
        reset();
}

// Needs a running timer; both callers check the id first.
void ShakingLineEdit::reset()
{
    killTimer(m_timerId);
    m_timerId = 0;
    m_angle = 0;
    setContentsMargins(0, 0, 0, 0);
}

void ShakingLineEdit::timerEvent(QTimerEvent *event)
{
    if (!m_timerId || event->timerId() != m_timerId) {
        // The line edit's own timers, such as the cursor's blinking.
        QLineEdit::timerEvent(event);
        return;
    }
    // Steps of 20 degrees reach 720 on the 36th tick, nominally 252 ms at 7 ms each.
    m_angle += 20;
    if (m_angle >= 720) {
        reset();
        return;
    }
    // Two periods of a sine, 25 pixels to either side, by moving the text
    // inside the frame.
    const int offset = int(std::sin(m_angle * std::numbers::pi / 180) * 25);
    // At 20 degrees the offset is 8.55 cut to 8, a left margin; at 200 degrees it is -8, a right
    // margin of 8. No margin goes negative.
    setContentsMargins(offset > 0 ? offset : 0, 0, offset < 0 ? -offset : 0, 0);
}

} // namespace Talvik
