#include "edit_commands_widgets/undo_dialog.h"

#include "edit_commands/dialog/dialog_undo_controller.h"
#include "kiv/display_names.h"
#include "kiv/playlist.h"
#include "talvik_core/core/log.h"
#include "talvik_core/core/prompt.h"

#include <QApplication>
#include <QCloseEvent>
#include <QEvent>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHideEvent>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>

#include <algorithm>

namespace {

UndoDialog::Hooks &installedHooks()
{
    static UndoDialog::Hooks hooks;
    return hooks;
}

// The window an editor opens over: its caller's, or, while the caller's page
// is in no window (an edit asked for from another page, as the issues list's
// links do), the window the user works in. A dialog of a widget that is not
// shown opens at the corner of the screen, over nothing it belongs to, and
// its geometry is remembered there.
QWidget *ownerWindow(QWidget *caller)
{
    if (!caller)
        return nullptr;
    QWidget *window = caller->window();
    if (window->isVisible())
        return window;
    if (QWidget *active = QApplication::activeWindow())
        return active->window();
    return window;
}

} // namespace

void UndoDialog::setHooks(Hooks hooks)
{
    installedHooks() = std::move(hooks);
}

UndoDialog::UndoDialog(Kiv::MediaMetaDataSource *mediaMetaData, QWidget *parent)
    : QDialog(ownerWindow(parent), Qt::Dialog | Qt::WindowTitleHint | Qt::WindowMaximizeButtonHint |
                                       Qt::CustomizeWindowHint | Qt::WindowCloseButtonHint),
      m_mediaMetaData(mediaMetaData),
      m_buttonRow(new QHBoxLayout),
      m_mainLayout(new QVBoxLayout(this)),
      m_controller(new DialogUndoController(mediaMetaData, this))
{
    if (QAction *redo = m_controller->createRedoAction())
        addAction(redo);
    if (QAction *undo = m_controller->createUndoAction())
        addAction(undo);

    // Return in the editor must not press Save: a hidden button is the
    // default.
    auto *defaultButton = new QPushButton(this);
    defaultButton->setDefault(true);
    defaultButton->setAutoDefault(true);
    defaultButton->setEnabled(false);
    defaultButton->hide();

    m_saveButton = new QPushButton(tr("Save"), this);
    m_applyButton = new QPushButton(tr("Apply"), this);
    m_cancelButton = new QPushButton(tr("Cancel"), this);
    for (QPushButton *button : {m_saveButton, m_applyButton, m_cancelButton}) {
        button->setFocusPolicy(Qt::NoFocus);
        button->setAutoDefault(false);
    }
    m_saveButton->setEnabled(false);
    m_applyButton->setEnabled(false);
    connect(m_saveButton, &QPushButton::clicked, this, &UndoDialog::onSave);
    connect(m_applyButton, &QPushButton::clicked, this, &UndoDialog::onApply);
    connect(m_cancelButton, &QPushButton::clicked, this, &UndoDialog::reject);
    connect(m_controller, &DialogUndoController::playlistChanged, this, &UndoDialog::updateButtons);
    connect(m_controller, &DialogUndoController::scheduledEventChanged, this, &UndoDialog::updateButtons);

    const int spacing = style()->pixelMetric(QStyle::PM_LayoutHorizontalSpacing);
    m_buttonRow->setSpacing(spacing);
    m_buttonRow->setContentsMargins(spacing, spacing, spacing, spacing);
    m_buttonRow->addStretch();
    m_buttonRow->addStrut(spacing);
    m_buttonRow->addWidget(m_saveButton);
    m_buttonRow->addWidget(m_applyButton);
    m_buttonRow->addWidget(m_cancelButton);

    auto *line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    line->setForegroundRole(QPalette::Button);
    line->setFixedHeight(1);
    m_mainLayout->setContentsMargins(0, 0, 0, 0);
    m_mainLayout->setSpacing(0);
    m_mainLayout->addWidget(line);
    m_mainLayout->addLayout(m_buttonRow);
}

UndoDialog::~UndoDialog()
{
    if (m_contentWidget)
        m_contentWidget->setParent(nullptr);
}

void UndoDialog::setContentWidget(QWidget *widget)
{
    m_contentWidget = widget;
    m_mainLayout->insertWidget(0, widget, 1);
    // Pages are kept hidden between dialogs; a layout leaves a widget that
    // was hidden on purpose hidden, which would show an empty dialog.
    widget->show();
}

void UndoDialog::addButtonRowWidget(QWidget *widget)
{
    m_buttonRow->insertWidget(1, widget);
}

int UndoDialog::runModal()
{
    const Hooks &hooks = installedHooks();
    if (hooks.setDimmingOverlayVisible) {
        hooks.setDimmingOverlayVisible(true);
        m_overlayShown = true;
    }
    if (hooks.restoreGeometry)
        hooks.restoreGeometry(this, geometryName(), firstGeometry());
    else
        resize(firstGeometry().size());
    updateWindowTitle();
    updateButtons();
    // An editor fills in the object it shows once it is shown (a panel
    // refreshes on its show), and only then knows the height it needs: a
    // dialog at its first size takes it then.
    // A window manager places the window once it is mapped: the growth
    // waits for the first exposure, or it would be undone.
    if (height() == firstGeometry().height()) {
        create();
        if (QWindow *window = windowHandle()) {
            m_growOnExpose = true;
            window->installEventFilter(this);
        }
    }
    const int result = exec();
    if (hooks.saveGeometry)
        hooks.saveGeometry(this, geometryName());
    return result;
}

QRect UndoDialog::firstGeometry() const
{
    QRect rect = defaultGeometry();
    // The editor's texts and fonts arrive with its polish, and with them
    // the height it asks for.
    ensurePolished();
    // A panel inside a scroll area tells no layout of its growth.
    if (m_contentWidget)
        m_contentWidget->updateGeometry();
    if (QLayout *layout = this->layout())
        layout->activate();
    const QWidget *window = parentWidget() ? parentWidget()->window() : this;
    const QScreen *screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return rect;
    // The frame is not known before the window manager has framed the
    // dialog; a title bar and a border stand in for it.
    const int frame = style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, this) +
                      2 * style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, this);
    const int room = screen->availableGeometry().height() - frame;
    rect.setHeight(std::max(rect.height(), std::min(sizeHint().height(), room)));
    return rect;
}

bool UndoDialog::eventFilter(QObject *watched, QEvent *event)
{
    if (m_growOnExpose && watched == windowHandle() && event->type() == QEvent::Expose && windowHandle()->isExposed()) {
        m_growOnExpose = false;
        watched->removeEventFilter(this);
        QTimer::singleShot(0, this, [this] { growToContents(); });
    }
    return QDialog::eventFilter(watched, event);
}

void UndoDialog::growToContents()
{
    const QScreen *screen = this->screen();
    if (!screen || !isVisible())
        return;
    const int wanted = firstGeometry().height();
    if (wanted <= height())
        return;
    const QRect available = screen->availableGeometry();
    const int frame = frameGeometry().height() - height() > 0
                          ? frameGeometry().height() - height()
                          : style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, this);
    const int grown = std::min(wanted, available.height() - frame);
    if (grown <= height())
        return;
    // Grown about its middle, over the window it belongs to, and kept on the
    // screen with its title bar.
    const int top = std::clamp(frameGeometry().top() - (grown - height()) / 2, available.top(),
                               std::max(available.top(), available.bottom() + 1 - grown - frame));
    resize(width(), grown);
    move(frameGeometry().left(), top);
}

void UndoDialog::updateButtons()
{
    const DialogUndoController &c = *m_controller;
    const qint32 newId = DialogUndoController::newObjectId;
    bool enabled = c.getPlaylistId() == newId || c.getScheduledEventId() == newId || c.getPlaylistEditCount() != 0 ||
                   c.getScheduledEventEditCount() != 0;
    // An event alone can be written only when it plays a stored playlist.
    if (enabled && !c.getPlaylist() && c.getScheduledEvent()) {
        const qint32 playlistId = c.getScheduledEvent()->getDataObjectId();
        enabled = playlistId != -1 && playlistId != newId;
    }
    m_saveButton->setEnabled(enabled);
    m_applyButton->setEnabled(enabled);
    m_cancelButton->setText(enabled ? tr("Cancel") : tr("Close"));
}

void UndoDialog::changeEvent(QEvent *event)
{
    // A language switch while the dialog is open: the buttons and the
    // default name of the playlist in the title follow it.
    if (event->type() == QEvent::LanguageChange) {
        m_saveButton->setText(tr("Save"));
        m_applyButton->setText(tr("Apply"));
        updateButtons();
        updateWindowTitle();
    }
    QDialog::changeEvent(event);
}

void UndoDialog::updateWindowTitle()
{
    const Archive::ConstObjectPtr<Kiv::Playlist> playlist = m_controller->getPlaylist();
    setWindowTitle(playlist ? getPlaylistDisplayName(*playlist) : QString());
}

void UndoDialog::acceptEdits()
{
    if (m_saveButton->isEnabled())
        onSave();
    else
        reject();
}

void UndoDialog::onSave()
{
    if (!m_controller->save()) {
        showFailedWrite();
        return;
    }
    updateButtons();
    accept();
}

void UndoDialog::onApply()
{
    if (!m_controller->apply()) {
        showFailedWrite();
        return;
    }
    if (m_controller->getPlaylist())
        m_controller->load(Archive::ObjectTag(0, Kiv::Playlist::arrayId, quint32(m_controller->getPlaylistId())));
    if (m_controller->getScheduledEvent())
        m_controller->load(
            Archive::ObjectTag(0, Scheduling::Event::arrayId, quint32(m_controller->getScheduledEventId())));
    updateButtons();
    updateWindowTitle();
}

// The write's own error went to the user already; the dialog stays as it
// was, edits and all, so that they can be saved again or discarded.
void UndoDialog::showFailedWrite()
{
    logString(LogLevel::Warning, QStringLiteral("The editor's changes could not be written; the dialog keeps them"));
    updateButtons();
}

bool UndoDialog::mayDiscard()
{
    if (m_controller->getPlaylistEditCount() == 0 && m_controller->getScheduledEventEditCount() == 0)
        return true;
    Talvik::PromptMessage message;
    message.severity = Talvik::PromptSeverity::Warning;
    message.text = tr("Are you sure you want to discard your changes?");
    const Talvik::PromptButton answer = Talvik::prompter().question(
        message, Talvik::PromptButton::Discard | Talvik::PromptButton::Cancel, Talvik::PromptButton::Cancel);
    return answer == Talvik::PromptButton::Discard;
}

void UndoDialog::reject()
{
    if (!mayDiscard())
        return;
    m_controller->discard();
    QDialog::reject();
}

void UndoDialog::closeEvent(QCloseEvent *event)
{
    reject();
    event->ignore();
}

void UndoDialog::hideEvent(QHideEvent *event)
{
    if (m_overlayShown) {
        if (const auto &hide = installedHooks().setDimmingOverlayVisible)
            hide(false);
        m_overlayShown = false;
    }
    event->accept();
    QDialog::hideEvent(event);
}
