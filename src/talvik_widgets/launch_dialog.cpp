/*
 * Runs a modal start window and turns whatever ends it into one result code. Buttons, rows,
 * shortcuts, file events, Escape, closing and the countdown go to done, which ends the event loop
 * started by run; handle then passes the code to the handler, and a false answer shows the window
 * again. Choosing a file stores its path in m_selectedPath before done is called, since the path
 * is read after the loop has ended. The rows live in m_rowModel, which is rebuilt as a whole from
 * the recent files, and the countdown is extra data on row 0.
 */
#include "talvik_widgets/launch_dialog.h"

#include "talvik_widgets/captioned_pixmap.h"
#include "talvik_widgets/command_button.h"
#include "talvik_widgets/high_resolution.h"
#include "talvik_widgets/kit_resources.h"
#include "talvik_widgets/recent_file_delegate.h"

#include "application_framework/settings/file_opened_event.h"
#include "application_framework/settings/recent_files.h"

#include <QBoxLayout>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QFileOpenEvent>
#include <QKeyEvent>
#include <QListView>
#include <QMenu>
#include <QStandardItemModel>

namespace Talvik {

// Defined out of line, which gives the handler's virtual table a single home in this translation
// unit.
LaunchDialogHandler::~LaunchDialogHandler() = default;

// Builds the window's child widgets and keeps pointers to them. The pointers do not own: the
// dialog is the Qt parent and deletes the widgets, while Form itself goes with m_form.
struct LaunchDialog::Form
{
    QVBoxLayout *verticalLayout = nullptr;
    CaptionedPixmap *headerLabel = nullptr;
    QListView *recentFileList = nullptr;
    QHBoxLayout *buttonLayout = nullptr;
    CommandButton *newButton = nullptr;
    CommandButton *openButton = nullptr;
    CommandButton *exitButton = nullptr;

    void setup(QDialog *dialog)
    {
        if (dialog->objectName().isEmpty())
            dialog->setObjectName("LaunchDialog");
        dialog->resize(660, 424);
        dialog->setModal(true);
        verticalLayout = new QVBoxLayout(dialog);
        verticalLayout->setObjectName("verticalLayout");
        verticalLayout->setSpacing(0);
        // No outer margin or spacing, so that the header and the list reach the window's edges;
        // the button row brings its own margin of 9 pixels.
        verticalLayout->setContentsMargins(0, 0, 0, 0);

        headerLabel = new CaptionedPixmap(dialog);
        headerLabel->setObjectName("headerLabel");
        verticalLayout->addWidget(headerLabel);

        recentFileList = new QListView(dialog);
        recentFileList->setObjectName("recentFileList");
        recentFileList->setMouseTracking(true);
        recentFileList->setFrameShape(QFrame::NoFrame);
        verticalLayout->addWidget(recentFileList);

        buttonLayout = new QHBoxLayout();
        buttonLayout->setObjectName("buttonLayout");
        buttonLayout->setContentsMargins(9, 9, 9, 9);
        // The order of these calls is the order in the row. buttonLayout has to exist before the
        // first of them, because addButton appends to it.
        newButton = addButton(dialog, "newButton");
        openButton = addButton(dialog, "openButton");
        exitButton = addButton(dialog, "exitButton");
        verticalLayout->addLayout(buttonLayout);
    }

    CommandButton *addButton(QDialog *dialog, const char *name)
    {
        auto *button = new CommandButton(dialog);
        button->setObjectName(name);
        button->setIconSize(QSize(32, 32));
        buttonLayout->addWidget(button);
        return button;
    }

    void retranslate()
    {
        newButton->setText(LaunchDialog::tr("New..."));
        openButton->setText(LaunchDialog::tr("Open..."));
        exitButton->setText(LaunchDialog::tr("Exit"));
    }
};

namespace {

// The role numbers are taken from the delegate, so that the rows filled here and the delegate that
// draws them cannot drift apart.
constexpr int pathRole = RecentFileDelegate::PathRole;
constexpr int secondsLeftRole = RecentFileDelegate::SecondsLeftRole;

} // namespace

LaunchDialog::LaunchDialog(RecentFiles *recentFiles, QWidget *parent)
    : QDialog(parent,
              Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      m_recentFiles(recentFiles),
      m_form(std::make_unique<Form>())
{
    // The form comes first, because everything below reaches into its widgets. The retranslate
    // call runs while m_rowModel is still null, so its refreshRecentFiles returns at once; the
    // rows are built after the model exists.
    m_form->setup(this);
    m_form->newButton->setIcon(iconFromFiles({kitIconPath(KitIcon::LaunchNew)}));
    m_form->openButton->setIcon(iconFromFiles({kitIconPath(KitIcon::LaunchOpen)}));
    m_form->exitButton->setIcon(iconFromFiles({kitIconPath(KitIcon::LaunchExit)}));
    retranslate();

    m_rowModel = new QStandardItemModel(this);
    refreshRecentFiles();
    m_form->recentFileList->setModel(m_rowModel);
    // A view does not take ownership of its delegate, so the dialog is made the parent.
    m_form->recentFileList->setItemDelegate(new RecentFileDelegate(this));
    // Mouse and context menu events of an item view arrive at its viewport, so the filter sits
    // there and not on the list itself.
    m_form->recentFileList->viewport()->installEventFilter(this);

    connect(m_form->newButton, &QAbstractButton::clicked, this, &LaunchDialog::onNewClicked);
    connect(m_form->openButton, &QAbstractButton::clicked, this, &LaunchDialog::onOpenClicked);
    connect(m_form->exitButton, &QAbstractButton::clicked, this, &LaunchDialog::onExitClicked);
    connect(m_form->recentFileList, &QAbstractItemView::activated, this, &LaunchDialog::onRecentFileClicked);
    connect(m_form->recentFileList, &QAbstractItemView::doubleClicked, this, &LaunchDialog::onRecentFileClicked);
    if (m_recentFiles)
        connect(m_recentFiles, &RecentFiles::changed, this, &LaunchDialog::refreshRecentFiles);
    m_form->recentFileList->setFocus();
}

// Destroying m_form needs Form to be a complete type, so this cannot be defaulted in the header.
LaunchDialog::~LaunchDialog() = default;

void LaunchDialog::retranslate()
{
    m_form->retranslate();
    m_form->newButton->setDescription(tr("Create a new file"));
    m_form->openButton->setDescription(tr("Browse for an existing file"));
    m_form->exitButton->setDescription(tr("Close the application"));
    refreshRecentFiles();
}

void LaunchDialog::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    QDialog::changeEvent(event);
}

void LaunchDialog::run(LaunchDialogHandler &handler)
{
    // The countdown is shown on the first file's row, so it is skipped when there is no file. It
    // starts before the loop, so a repeated showing does not start it anew; its ticks are
    // delivered by the event loop of exec.
    if (m_autoLoadSeconds != 0 && m_recentFiles && !m_recentFiles->files().isEmpty())
        startCountdown();
    for (;;) {
        // The qualified call bypasses this class's own exec, which shows nothing. Rejected ends
        // the run without asking the handler.
        const int result = QDialog::exec();
        stopCountdown();
        if (result == Rejected || handle(handler, result))
            return;
    }
}

bool LaunchDialog::handle(LaunchDialogHandler &handler, int result)
{
    switch (result) {
    case Exit: return handler.handleExit();
    case New: return handler.handleNew();
    case Open: return handler.handleOpen();
    case OpenFile: return handler.handleOpenFile(m_selectedPath);
    // Codes other than the four above, such as one that an inserted button passes to done, are
    // left to the handler.
    default: return handler.handleResult(result);
    }
}

int LaunchDialog::exec()
{
    return 0;
}

// QDialog::done may close the window on its way out; the close event that
// brings must not turn the result into Exit or a rejection.
void LaunchDialog::done(int result)
{
    // The former value is put back, rather than false, so that a done nested inside another leaves
    // the flag set for the outer call.
    const bool wasFinishing = m_finishing;
    m_finishing = true;
    QDialog::done(result);
    m_finishing = wasFinishing;
}

void LaunchDialog::reject()
{
    done(Rejected);
}

void LaunchDialog::onNewClicked()
{
    done(New);
}

void LaunchDialog::onOpenClicked()
{
    done(Open);
}

void LaunchDialog::onExitClicked()
{
    done(Exit);
}

void LaunchDialog::onRecentFileClicked(const QModelIndex &index)
{
    m_selectedPath = index.data(pathRole).toString();
    done(m_selectedPath.isEmpty() ? Open : OpenFile);
}

// Clears and refills the model, which takes ownership of the appended rows. Clearing invalidates
// model indexes taken earlier and drops the seconds stored on row 0, hence the last step.
void LaunchDialog::refreshRecentFiles()
{
    if (!m_rowModel)
        return;
    m_rowModel->clear();
    const QStringList files = m_recentFiles ? m_recentFiles->files() : QStringList();
    const QFileIconProvider iconProvider;
    for (const QString &path : files) {
        const QFileInfo info(path);
        auto *row = new QStandardItem(info.fileName());
        row->setData(path, pathRole);
        row->setData(RecentFileDelegate::fileIcon(iconProvider, path), Qt::DecorationRole);
        row->setEditable(false);
        m_rowModel->appendRow(row);
    }
    if (files.isEmpty()) {
        // No path is stored on this row; onRecentFileClicked and showContextMenu recognise it by
        // that.
        auto *row =
            new QStandardItem(iconFromFiles({kitIconPath(KitIcon::LaunchOpen)}), tr("Browse for an existing file..."));
        row->setEditable(false);
        m_rowModel->appendRow(row);
    }
    // A rebuild during the countdown keeps showing it on the first row.
    if (m_autoLoadTimer != -1 && !files.isEmpty())
        m_rowModel->setData(m_rowModel->index(0, 0), m_secondsLeft, secondsLeftRole);
}

// The value is read when run starts, so a change during a countdown leaves the seconds still to go
// as they are.
void LaunchDialog::setAutoLoadSeconds(int seconds)
{
    m_autoLoadSeconds = seconds;
}

void LaunchDialog::startCountdown()
{
    m_secondsLeft = m_autoLoadSeconds;
    m_rowModel->setData(m_rowModel->index(0, 0), m_secondsLeft, secondsLeftRole);
    m_autoLoadTimer = startTimer(1000, Qt::CoarseTimer);
}

// The countdown runs at most once per dialog: whatever stopped it, it does
// not come back when the dialog is shown again.
void LaunchDialog::stopCountdown()
{
    // run calls this after every showing. Without this check, a run that never started a
    // countdown, say because the list was empty, would also clear m_autoLoadSeconds and rule out a
    // countdown in a later run.
    if (m_autoLoadTimer == -1)
        return;
    killTimer(m_autoLoadTimer);
    m_autoLoadTimer = -1;
    // An invalid QVariant takes the seconds off the row again.
    m_rowModel->setData(m_rowModel->index(0, 0), QVariant(), secondsLeftRole);
    m_autoLoadSeconds = 0;
}

void LaunchDialog::timerEvent(QTimerEvent *event)
{
    if (event->timerId() != m_autoLoadTimer) {
        QDialog::timerEvent(event);
        return;
    }
    // With 3 seconds set, the row shows 3 at the start, 2 and 1 after the first two ticks, and the
    // third tick opens the file. The timer is not killed here; run does that once exec has
    // returned.
    --m_secondsLeft;
    if (m_secondsLeft != 0) {
        m_rowModel->setData(m_rowModel->index(0, 0), m_secondsLeft, secondsLeftRole);
        return;
    }
    m_selectedPath = m_rowModel->index(0, 0).data(pathRole).toString();
    done(OpenFile);
}

void LaunchDialog::setHeaderPixmap(const QPixmap &pixmap)
{
    m_form->headerLabel->setPixmap(pixmap);
}

void LaunchDialog::setHeaderCaption(const QString &caption)
{
    m_form->headerLabel->setCaption(caption);
}

void LaunchDialog::setHeaderCaptionColour(const QColor &colour)
{
    m_form->headerLabel->setCaptionColour(colour);
}

void LaunchDialog::setHeaderCaptionAlignment(Qt::Alignment alignment)
{
    m_form->headerLabel->setCaptionAlignment(alignment);
}

// Maps a result code to its button. Other codes, OpenFile included, give null, which makes the two
// setters below do nothing.
CommandButton *LaunchDialog::button(int result) const
{
    switch (result) {
    case Exit: return m_form->exitButton;
    case New: return m_form->newButton;
    case Open: return m_form->openButton;
    default: return nullptr;
    }
}

void LaunchDialog::setButtonText(int which, const QString &text)
{
    if (CommandButton *target = button(which))
        target->setText(text);
}

void LaunchDialog::setButtonDescription(int which, const QString &description)
{
    if (CommandButton *target = button(which))
        target->setDescription(description);
}

// The button is not connected to anything here: to end the dialog, the caller has to connect it to
// done with a result code. Codes outside 0 to 4 reach handleResult.
void LaunchDialog::insertButton(int index, QAbstractButton *button)
{
    button->setIconSize(QSize(32, 32));
    m_form->buttonLayout->insertWidget(index, button);
}

void LaunchDialog::setExtraWidget(int slot, QWidget *widget)
{
    // Deleting a widget also removes it from the layout, so the positions looked up below no
    // longer count it.
    if (QWidget *previous = m_extraWidgets.take(slot))
        delete previous;
    m_extraWidgetSlots &= ~(1 << (slot & 31));
    if (!widget || slot < 0 || slot > 2)
        return;
    // Each slot goes after its anchor (header, list, buttons) and after the
    // extra widgets of lower slots.
    int position = 0;
    // Positions are looked up because filled slots shift them. With slot 0 filled, the header is
    // at 0, the extra widget at 1, the list at 2 and the buttons at 3; slot 1 then goes in at 3
    // and moves the buttons to 4.
    switch (slot) {
    case 0: position = m_form->verticalLayout->indexOf(m_form->headerLabel) + 1; break;
    case 1: position = m_form->verticalLayout->indexOf(m_form->recentFileList) + 1; break;
    case 2: position = m_form->verticalLayout->indexOf(m_form->buttonLayout) + 1; break;
    }
    m_extraWidgets.insert(slot, widget);
    m_extraWidgetSlots |= 1 << slot;
    m_form->verticalLayout->insertWidget(position, widget);
}

bool LaunchDialog::event(QEvent *event)
{
    if (event->type() == QEvent::ShortcutOverride) {
        auto *key = static_cast<QKeyEvent *>(event);
        // Rejected serves as the mark for no match, since none of the three key sequences leads to
        // it.
        int result = Rejected;
        if (key->matches(QKeySequence::New))
            result = New;
        else if (key->matches(QKeySequence::Open))
            result = Open;
        else if (key->matches(QKeySequence::Quit))
            result = Exit;
        if (result != Rejected) {
            event->accept();
            done(result);
            return true;
        }
    }
    if (event->type() == QEvent::FileOpen) {
        m_selectedPath = static_cast<QFileOpenEvent *>(event)->file();
        done(OpenFile);
        return true;
    }
    if (event->type() == FileOpenedEvent::eventType()) {
        m_selectedPath = static_cast<FileOpenedEvent *>(event)->path();
        done(OpenFile);
        return true;
    }
    return QDialog::event(event);
}

void LaunchDialog::keyPressEvent(QKeyEvent *event)
{
    // QDialog would turn Escape into reject, which ends run without asking the handler; Exit goes
    // through handleExit, which may keep the window.
    if (event->key() == Qt::Key_Escape) {
        done(Exit);
        return;
    }
    QDialog::keyPressEvent(event);
}

void LaunchDialog::closeEvent(QCloseEvent *event)
{
    // A close that comes from within done already has its result; calling done again would replace
    // it with Exit.
    if (!m_finishing)
        done(Exit);
    event->accept();
}

// Only the left button selects and opens rows; the context menu stops the
// countdown and offers to forget a file.
bool LaunchDialog::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_form->recentFileList->viewport())
        return QDialog::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
        if (static_cast<QMouseEvent *>(event)->button() != Qt::LeftButton) {
            event->accept();
            return true;
        }
        break;
    case QEvent::ContextMenu: {
        auto *menuEvent = static_cast<QContextMenuEvent *>(event);
        stopCountdown();
        // Repaints at once, so that the countdown has gone from the row before the menu opens.
        m_form->recentFileList->viewport()->repaint();
        showContextMenu(menuEvent->pos(), menuEvent->globalPos());
        event->accept();
        return true;
    }
    default: break;
    }
    return QDialog::eventFilter(watched, event);
}

void LaunchDialog::showContextMenu(const QPoint &position, const QPoint &globalPosition)
{
    const QModelIndex index = m_form->recentFileList->indexAt(position);
    // The path is copied out before the menu opens: the menu runs its own event loop, and a
    // refreshRecentFiles during it would invalidate the index.
    const QString path = index.data(pathRole).toString();
    if (!index.isValid() || path.isEmpty() || !m_recentFiles)
        return;
    QMenu menu(this);
    const QAction *remove = menu.addAction(tr("Remove from list"));
    // A dismissed menu returns null, which does not equal the action, so nothing is removed.
    if (menu.exec(globalPosition) == remove)
        m_recentFiles->remove(path);
}

} // namespace Talvik
