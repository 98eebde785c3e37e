/*
 * Shows an operation's progress and messages over a picture, painting at once instead of waiting
 * for the event loop. The ProgressHandler base is given two static callbacks and this object as
 * user data; onProgress() leads back into progress(), which updates the bar. Whatever hides the
 * splash, a click or its own code, ends in hideEvent(), which marks it as gone and schedules its
 * deletion, so one object serves one showing. Setters that affect geometry go through
 * layOutChildren().
 */
#include "talvik_widgets/splash/splash_screen.h"

#include <QGuiApplication>
#include <QProgressBar>
#include <QScreen>
#include <QTimer>

namespace Talvik {

SplashScreen::SplashScreen(const QPixmap &pixmap, Qt::WindowFlags flags) : SplashScreen(nullptr, pixmap, flags)
{
}

SplashScreen::SplashScreen(QWidget *parent, const QPixmap &pixmap, Qt::WindowFlags flags)
    : QLabel(parent, flags | Qt::SplashScreen | Qt::FramelessWindowHint),
      ProgressHandler(&SplashScreen::onProgress, &SplashScreen::onText, this)
{
    m_progressBar = new QProgressBar(this);
    // An empty range makes the bar a busy indicator until a report brings a real maximum.
    m_progressBar->setRange(0, 0);
    // Hidden explicitly, so that showing the splash does not show the bar too;
    // setProgressVisible() does that.
    m_progressBar->hide();
    m_messageLabel = new QLabel(this);
    m_messageLabel->hide();

    setPixmap(pixmap);
    setAttribute(Qt::WA_TranslucentBackground, pixmap.hasAlphaChannel());
    resize(pixmap.size());
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        const QRect available = screen->availableGeometry();
        // QRect::center() rounds down on inclusive edges, hence the minus one: a 400 by 300
        // picture on a 1920 by 1040 area has its centre at (959, 519) and goes to (760, 370), with
        // equal space on both sides.
        move(available.center() - QPoint((pixmap.width() - 1) / 2, (pixmap.height() - 1) / 2));
    }
    layOutChildren();
}

SplashScreen::~SplashScreen() = default;

void SplashScreen::setMessageTop(int top)
{
    m_messageTop = top;
    layOutChildren();
}

void SplashScreen::setMessageSideMargin(int margin)
{
    m_messageSideMargin = margin;
    layOutChildren();
}

void SplashScreen::setProgressTop(int top)
{
    m_progressTop = top;
    layOutChildren();
}

void SplashScreen::setProgressSideMargin(int margin)
{
    m_progressSideMargin = margin;
    layOutChildren();
}

QFont SplashScreen::messageFont() const
{
    return m_messageLabel->font();
}

void SplashScreen::setMessageFont(const QFont &font)
{
    m_messageLabel->setFont(font);
    layOutChildren();
}

void SplashScreen::setProgressVisible(bool visible)
{
    m_progressBar->setVisible(visible);
}

void SplashScreen::layOutChildren()
{
    // The height follows the size hint, which is why a new font needs another layout; a 400-wide
    // splash with a margin of 6 gives a 388-wide line.
    m_messageLabel->setGeometry(m_messageSideMargin, m_messageTop, width() - 2 * m_messageSideMargin,
                                m_messageLabel->sizeHint().height());
    m_progressBar->setGeometry(m_progressSideMargin, m_progressTop, width() - 2 * m_progressSideMargin,
                               m_progressBar->sizeHint().height());
    repaintNow();
}

void SplashScreen::repaintNow()
{
    // The GUI thread is busy with the operation that reports: paint now, not
    // when the event loop next runs.
    if (isVisible())
        repaint();
}

void SplashScreen::showMessage(const QString &message, int alignment, const QColor &colour)
{
    m_messageLabel->setText(message);
    m_messageLabel->setAlignment(Qt::Alignment(alignment));
    QPalette palette = m_messageLabel->palette();
    palette.setColor(QPalette::WindowText, colour);
    m_messageLabel->setPalette(palette);
    // isHidden() asks for the label's own state; isVisible() would be false for as long as the
    // splash itself is not shown.
    if (m_messageLabel->isHidden()) {
        m_messageLabel->show();
        layOutChildren();
    }
    emit messageChanged(m_messageLabel->text());
    repaintNow();
}

void SplashScreen::clearMessage()
{
    m_messageLabel->clear();
    m_messageLabel->hide();
    emit messageChanged(m_messageLabel->text());
    repaintNow();
}

void SplashScreen::onProgress(std::uint64_t done, std::uint64_t total, void *userData)
{
    // The user data was stored as a SplashScreen pointer and must be cast back to exactly that
    // type: with two base classes, a pointer to one of them may have another address.
    static_cast<SplashScreen *>(userData)->progress(done, total);
}

// The operation's own title and detail are dropped; the message line is set through showMessage().
void SplashScreen::onText(const QString *, const QString *, void *)
{
}

void SplashScreen::progress(std::uint64_t value, std::uint64_t maximum)
{
    // Reports that reach a splash already on its way out change nothing.
    if (m_gone)
        return;
    // The bar counts in int, so large numbers are clamped, not scaled: of 4,000,000,000 steps it
    // looks full from 2,147,483,647 on, while the test for the end compares the unclamped numbers.
    const int barMaximum = int(std::min<std::uint64_t>(maximum, INT_MAX));
    if (m_progressBar->maximum() != barMaximum)
        m_progressBar->setMaximum(barMaximum);
    m_progressBar->setValue(int(std::min<std::uint64_t>(value, INT_MAX)));
    repaintNow();
    m_finished = value == maximum;
    if (m_finished && !m_displayTimer)
        hide();
}

void SplashScreen::resizeEvent(QResizeEvent *event)
{
    QLabel::resizeEvent(event);
    layOutChildren();
}

void SplashScreen::showEvent(QShowEvent *event)
{
    QLabel::showEvent(event);
    // The time counts from the first show, and a further show event does not restart it.
    if (m_minimumDisplayTime > 0 && !m_displayTimer) {
        m_displayTimer = new QTimer(this);
        m_displayTimer->setSingleShot(true);
        m_displayTimer->setInterval(m_minimumDisplayTime);
        connect(m_displayTimer, &QTimer::timeout, this, &SplashScreen::onDisplayTimer);
        m_displayTimer->start();
    }
}

void SplashScreen::onDisplayTimer()
{
    if (m_finished)
        hide();
}

void SplashScreen::hideEvent(QHideEvent *event)
{
    QLabel::hideEvent(event);
    if (m_gone)
        return;
    // Set before the clean-up, so that a second hide event does nothing and later reports are
    // ignored until the object is deleted.
    m_gone = true;
    if (m_displayTimer) {
        m_displayTimer->stop();
        // The hide may come from this timer's own timeout signal, so the timer must outlive the
        // call.
        m_displayTimer->deleteLater();
        m_displayTimer = nullptr;
    }
    // Deferred for the same reason: progress() or an event handler of this object may still be on
    // the call stack.
    deleteLater();
}

void SplashScreen::mousePressEvent(QMouseEvent *)
{
    hide();
}

} // namespace Talvik
