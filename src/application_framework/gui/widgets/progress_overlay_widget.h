#pragma once

#include "talvik_core/core/progress_tracker.h"

#include <QPalette>
#include <QWidget>

#include <cstdint>

class QLabel;
class QProgressBar;
class QPushButton;
class QVBoxLayout;

// A dimming layer over a window while a long operation runs: a title, a
// detail line, a progress bar and a Cancel button on a panel in the middle.
// It covers its parent widget (which it needs), follows the parent's size and
// shows and hides itself from progress reports.
class ProgressOverlayWidget : public QWidget
{
    Q_OBJECT

public:
    explicit ProgressOverlayWidget(QWidget *parent);
    // Builds the overlay around a bar of the caller's kind; takes it over.
    ProgressOverlayWidget(QProgressBar *progressBar, QWidget *parent);
    ~ProgressOverlayWidget() override;

    // A report below the maximum (or of a maximum of 0, which is a busy
    // bar) shows the overlay; reaching a non-zero maximum hides it; a value beyond the
    // maximum changes only the bar.
    void setProgress(std::uint64_t value, std::uint64_t maximum);
    void setText(const QString &title, const QString &detail);
    void setCancelVisible(bool visible);

    // Makes the handler report to the overlay: progress to setProgress, texts
    // to setText. The handler must report on the GUI thread.
    static void bindProgressHandler(ProgressHandler &handler, ProgressOverlayWidget *overlay);

    QLabel *titleLabel() const { return m_titleLabel; }
    QLabel *detailLabel() const { return m_detailLabel; }
    QProgressBar *progressBar() const { return m_progressBar; }
    QPushButton *cancelButton() const { return m_cancelButton; }

    QPalette::ColorRole backdropRole() const { return m_backdropRole; }
    void setBackdropRole(QPalette::ColorRole role);

    // The panel drawn behind the content: white with a soft shadow in its
    // outer 12 pixels, sliced at 12 on every side.
    static QPixmap panelImage();

signals:
    void canceled();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    QPalette::ColorRole m_backdropRole = QPalette::Dark;
    QLabel *m_titleLabel = nullptr;
    QLabel *m_detailLabel = nullptr;
    QProgressBar *m_progressBar = nullptr;
    QPushButton *m_cancelButton = nullptr;
    QVBoxLayout *m_contentLayout = nullptr;
};
