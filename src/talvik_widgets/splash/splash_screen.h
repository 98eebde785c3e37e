#pragma once

#include "talvik_core/core/progress_tracker.h"

#include <QColor>
#include <QLabel>
#include <QPixmap>

class QProgressBar;
class QTimer;

namespace Talvik {

// A frameless picture with a message line and a progress bar, shown while a
// long operation runs; it is itself the operation's progress reporter. When
// the reported progress reaches its end it hides, and a hidden splash
// deletes itself (later, from the event loop): whoever hands it to an
// operation keeps it in a QPointer, because a click can hide it while the
// operation still runs.
class SplashScreen : public QLabel, public ProgressHandler
{
    Q_OBJECT

public:
    explicit SplashScreen(const QPixmap &pixmap, Qt::WindowFlags flags = {});
    SplashScreen(QWidget *parent, const QPixmap &pixmap, Qt::WindowFlags flags = {});
    ~SplashScreen() override;

    int messageTop() const { return m_messageTop; }
    void setMessageTop(int top);
    int messageSideMargin() const { return m_messageSideMargin; }
    void setMessageSideMargin(int margin);
    int progressTop() const { return m_progressTop; }
    void setProgressTop(int top);
    int progressSideMargin() const { return m_progressSideMargin; }
    void setProgressSideMargin(int margin);

    QFont messageFont() const;
    void setMessageFont(const QFont &font);
    void setProgressVisible(bool visible);
    // Set before the splash is shown: it then stays at least this long.
    void setMinimumDisplayTime(int milliseconds) { m_minimumDisplayTime = milliseconds; }

    bool isFinished() const { return m_finished; }
    QProgressBar *progressBar() const { return m_progressBar; }
    QLabel *messageLabel() const { return m_messageLabel; }

public slots:
    void showMessage(const QString &message, int alignment = Qt::AlignLeft, const QColor &colour = Qt::black);
    void clearMessage();

signals:
    void messageChanged(const QString &message);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    static void onProgress(std::uint64_t done, std::uint64_t total, void *userData);
    static void onText(const QString *title, const QString *detail, void *userData);
    void progress(std::uint64_t value, std::uint64_t maximum);
    void layOutChildren();
    void repaintNow();
    void onDisplayTimer();

    QProgressBar *m_progressBar = nullptr;
    QLabel *m_messageLabel = nullptr;
    int m_messageTop = 6;
    int m_messageSideMargin = 6;
    int m_progressTop = 6;
    int m_progressSideMargin = 6;
    bool m_finished = false;
    bool m_gone = false;
    int m_minimumDisplayTime = 0;
    QTimer *m_displayTimer = nullptr;
};

} // namespace Talvik
