/*
 * Sets up the overlays and notices of a main window and keeps their texts up to date, while the
 * layout that places the notices is made by whoever creates the window. The autosave and waiting
 * notices are worded from stored raw values, so a language change can word them again; the status
 * message is shown as it was given. Each notice is visible just while it has something to say. The
 * toolbar class delivers its own pending layout events as soon as an action changes.
 */
#include "shell/gui/kiv_window.h"

#include "application_framework/gui/app/talvik_app.h"
#include "application_framework/gui/widgets/progress_overlay_widget.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFileInfo>
#include <QLabel>
#include <QLayout>

KivWindow::KivWindow(QWidget *parent) : QWidget(parent, Qt::Window)
{
    m_progressOverlay = new ProgressOverlayWidget(this);
    m_progressOverlay->hide();
    m_dialogOverlay = new QWidget(this);
    m_dialogOverlay->setObjectName(QStringLiteral("DialogOverlay"));
    m_dialogOverlay->hide();
    // A plain child widget paints no background of its own accord: the half-transparent brush
    // (alpha 128 of 255) shows only together with the autoFillBackground set below.
    QPalette overlayPalette = m_dialogOverlay->palette();
    QColor dim = palette().color(QPalette::Dark);
    dim.setAlpha(128);
    overlayPalette.setBrush(QPalette::All, QPalette::Window, QBrush(dim));
    m_dialogOverlay->setPalette(overlayPalette);
    m_dialogOverlay->setAutoFillBackground(true);
    m_autoSaveNotice = new QLabel(this);
    m_autoSaveNotice->setObjectName(QStringLiteral("autoSaveNotice"));
    m_autoSaveNotice->setWordWrap(true);
    // A failure reason may hold characters such as angle brackets; as plain text they are shown
    // and not read as markup.
    m_autoSaveNotice->setTextFormat(Qt::PlainText);
    m_autoSaveNotice->setMargin(6);
    m_autoSaveNotice->setAutoFillBackground(true);
    QPalette noticePalette = m_autoSaveNotice->palette();
    noticePalette.setColor(QPalette::Window, QColor(0xff, 0xe4, 0xa8));
    noticePalette.setColor(QPalette::WindowText, QColor(0x3a, 0x2a, 0x00));
    m_autoSaveNotice->setPalette(noticePalette);
    m_autoSaveNotice->hide();
    m_statusMessage = new QLabel(this);
    m_statusMessage->setObjectName(QStringLiteral("statusMessage"));
    m_statusMessage->setWordWrap(true);
    m_statusMessage->setTextFormat(Qt::PlainText);
    m_statusMessage->setMargin(6);
    m_statusMessage->hide();
    m_waitingOpenNotice = new QLabel(this);
    m_waitingOpenNotice->setObjectName(QStringLiteral("waitingOpenNotice"));
    m_waitingOpenNotice->setWordWrap(true);
    m_waitingOpenNotice->setTextFormat(Qt::PlainText);
    m_waitingOpenNotice->setMargin(6);
    m_waitingOpenNotice->setAutoFillBackground(true);
    QPalette waitingPalette = m_waitingOpenNotice->palette();
    waitingPalette.setColor(QPalette::Window, QColor(0xdc, 0xea, 0xf8));
    waitingPalette.setColor(QPalette::WindowText, QColor(0x10, 0x28, 0x44));
    m_waitingOpenNotice->setPalette(waitingPalette);
    m_waitingOpenNotice->hide();
    if (TalvikApp *app = TalvikApp::instance()) {
        // Added to the window itself, so that their shortcuts work in it without a menu being
        // open.
        for (TalvikApp::Action action :
             {TalvikApp::SaveAction, TalvikApp::SaveAsAction, TalvikApp::CloseAction, TalvikApp::ExitAction})
            addAction(app->action(action));
        connect(app, &TalvikApp::waitingFileOpensChanged, this, &KivWindow::showWaitingOpens);
        // The signal reports changes only; a window made while locations already wait has to read
        // the list once.
        showWaitingOpens(app->waitingFileOpens());
    }
}

void KivWindow::showWaitingOpens(const QStringList &paths)
{
    // Kept as paths, not as the finished sentence, so that changeEvent can word it in the new
    // language.
    m_waitingOpens = paths;
    retranslateNotice();
    m_waitingOpenNotice->setVisible(!paths.isEmpty());
}

void KivWindow::setAutoSaveFailure(const QString &failure)
{
    m_autoSaveFailure = failure;
    retranslateNotice();
    m_autoSaveNotice->setVisible(!failure.isEmpty());
}

void KivWindow::setStatusMessage(const QString &message)
{
    m_statusMessage->setText(message);
    m_statusMessage->setVisible(!message.isEmpty());
}

void KivWindow::retranslateNotice()
{
    QStringList names;
    for (const QString &path : std::as_const(m_waitingOpens))
        names.append(QFileInfo(path).fileName());
    if (names.isEmpty())
        m_waitingOpenNotice->clear();
    else if (names.size() == 1)
        //: %1 is the file name of the location another start of the program handed over.
        m_waitingOpenNotice->setText(
            tr("%1 waits to open: it opens once the dialog, menu or drag in use has ended.").arg(names.front()));
    else
        //: %1 is the file names of the locations, separated by commas.
        m_waitingOpenNotice->setText(
            tr("%1 wait to open: they open once the dialog, menu or drag in use has ended, one after the other.")
                .arg(names.join(QStringLiteral(", "))));
    // The waiting notice is done by now; this early return would skip it if it came after the
    // autosave part.
    if (m_autoSaveFailure.isEmpty()) {
        m_autoSaveNotice->clear();
        return;
    }
    // The sentence below brings its own full stop after the reason: "Disk full..." goes in as
    // "Disk full".
    QString reason = m_autoSaveFailure.trimmed();
    while (reason.endsWith(QLatin1Char('.')))
        reason.chop(1);
    m_autoSaveNotice->setText(tr("The location could not be saved automatically: %1. The changes since the last "
                                 "automatic save are not yet on the disk and would be lost if the program ended; "
                                 "save the location to keep them.")
                                  .arg(reason));
}

void KivWindow::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslateNotice();
    QWidget::changeEvent(event);
}

void KivWindow::setDialogOverlayVisible(bool visible)
{
    if (!visible) {
        m_dialogOverlay->hide();
        return;
    }
    // No layout holds the overlay here, so it takes the window's present size each time it is
    // shown, and raise puts it above the widgets created after it.
    m_dialogOverlay->setGeometry(0, 0, width(), height());
    m_dialogOverlay->raise();
    m_dialogOverlay->show();
}

void KivWindow::setProgress(std::uint64_t value, std::uint64_t maximum)
{
    m_progressOverlay->setProgress(value, maximum);
}

void KivWindow::setProgressText(const QString &title, const QString &detail)
{
    m_progressOverlay->setText(title, detail);
}

MainToolbar::MainToolbar(QWidget *parent) : QToolBar(parent)
{
    setObjectName(QStringLiteral("MainToolbar"));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
}

void MainToolbar::actionEvent(QActionEvent *event)
{
    // The base class adds or removes the action's widget first, which leaves layout requests in
    // the queue; sending them now, the layout's and then the toolbar's own, settles the positions
    // before the next paint.
    QToolBar::actionEvent(event);
    if (layout())
        QCoreApplication::sendPostedEvents(layout());
    QCoreApplication::sendPostedEvents(this);
}
