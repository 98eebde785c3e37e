#include "shell/gui/kiv_window.h"

#include "application_framework/gui/app/talvik_app.h"
#include "application_framework/gui/widgets/progress_overlay_widget.h"

#include <QCoreApplication>
#include <QLayout>

KivWindow::KivWindow(QWidget *parent) : QWidget(parent, Qt::Window)
{
    m_progressOverlay = new ProgressOverlayWidget(this);
    m_progressOverlay->hide();
    m_dialogOverlay = new QWidget(this);
    m_dialogOverlay->setObjectName(QStringLiteral("DialogOverlay"));
    m_dialogOverlay->hide();
    QPalette overlayPalette = m_dialogOverlay->palette();
    QColor dim = palette().color(QPalette::Dark);
    dim.setAlpha(128);
    overlayPalette.setBrush(QPalette::All, QPalette::Window, QBrush(dim));
    m_dialogOverlay->setPalette(overlayPalette);
    m_dialogOverlay->setAutoFillBackground(true);
    if (TalvikApp *app = TalvikApp::instance())
        for (TalvikApp::Action action :
             {TalvikApp::SaveAction, TalvikApp::SaveAsAction, TalvikApp::CloseAction, TalvikApp::ExitAction})
            addAction(app->action(action));
}

void KivWindow::setDialogOverlayVisible(bool visible)
{
    if (!visible) {
        m_dialogOverlay->hide();
        return;
    }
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
    QToolBar::actionEvent(event);
    if (layout())
        QCoreApplication::sendPostedEvents(layout());
    QCoreApplication::sendPostedEvents(this);
}
