/*
 * Builds the page for editing one playlist: name, panorama and loop controls above a tabbed list
 * of play actions on the left, and action types and media to add on the right. The id and section
 * shown are shared state, and showPlaylist hands them to the row list and the properties panel
 * before this widget's own controls are refreshed. Edits go out as undoable commands, to the
 * dialog's controller when one is set and otherwise to the stored playlist. Changes come back
 * through playlistChanged or onPlaylistArrayChanged, which end in updateSections and
 * updateProperties. Those two block signals while they write to the controls, so showing a value
 * is not taken for a new edit.
 */
#include "playlist_views/playlist_editor_widget.h"

#include "application_framework/gui/tabs/tamsel_tab_bar.h"
#include "application_framework/gui/tabs/tamsel_tab_bar_model.h"
#include "controllers_views/play_action_type_model.h"
#include "edit_commands/dialog/dialog_undo_controller.h"
#include "edit_commands/edit_hooks.h"
#include "edit_commands/play_action_operations.h"
#include "edit_commands/playlist_commands.h"
#include "edit_commands/property_commands.h"
#include "edit_commands_widgets/undo_dialog.h"
#include "kiv/display_names.h"
#include "kiv/operations/media_command_event.h"
#include "kiv/play_action.h"
#include "kiv/playlist.h"
#include "playlist_views/playlist_editor.h"
#include "playlist_views/playlist_properties_widget.h"
#include "talvik_core/archive/archive_api.h"
#include "talvik_core/archive/undo_controller.h"
#include "talvik_widgets/lists/shrink_wrapped_list_view.h"
#include "talvik_widgets/popover/popover.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QSpacerItem>
#include <QSplitter>
#include <QStackedWidget>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

using Tamsel::TamselTabBar;
using Tamsel::TamselTabBarModel;
using Tamsel::TamselTabTitle;

namespace {

// The role that holds the panorama id in the combo box's model. updateProperties searches by it
// and onPanoramaActivated reads it back, so a model given to setPanoramaModel has to fill it.
constexpr int panoramaIdRole = Qt::UserRole + 1;

// Has to equal the context in the QT_TRANSLATE_NOOP entries below, because a translation is looked
// up by context and source text together.
const char *const context = "PlaylistEditorWidget";

// Translates at the time of the call, so the tables below can keep plain source strings and
// retranslate can run them through again after a language change.
QString text(const char *source)
{
    return QCoreApplication::translate(context, source);
}

// The text stays untranslated here. The section value goes into the tab model as the tab's data,
// by which findTab and tabData convert between section and tab index.
struct SectionTab
{
    const char *text;
    qint32 section;
};

// The order is the order of the tabs, and retranslate pairs tab i with entry i, so the model must
// be filled from this table in sequence.
const SectionTab sectionTabs[] = {
    {QT_TRANSLATE_NOOP("PlaylistEditorWidget", "Start"), Kiv::Playlist::Start},
    {QT_TRANSLATE_NOOP("PlaylistEditorWidget", "Main"), Kiv::Playlist::Main},
    {QT_TRANSLATE_NOOP("PlaylistEditorWidget", "End"), Kiv::Playlist::End},
};

// The position doubles as the page number in actionBrowsers: Actions is page 0 and Media page 1.
// Reordering the entries means reordering the pages added in the constructor.
const char *const browserTabs[] = {
    QT_TRANSLATE_NOOP("PlaylistEditorWidget", "Actions"),
    QT_TRANSLATE_NOOP("PlaylistEditorWidget", "Media"),
};

} // namespace

void Ui::PlaylistEditorWidget::setupUi(QWidget *form)
{
    form->setObjectName(QStringLiteral("PlaylistEditorWidget"));
    form->resize(608, 375);
    horizontalLayout = new QHBoxLayout(form);
    horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
    splitter = new QSplitter(Qt::Horizontal, form);
    splitter->setObjectName(QStringLiteral("splitter"));
    // Keeps either pane from being dragged down to nothing.
    splitter->setChildrenCollapsible(false);
    horizontalLayout->addWidget(splitter);

    verticalLayoutWidget = new QWidget(splitter);
    verticalLayoutWidget->setObjectName(QStringLiteral("verticalLayoutWidget"));
    leftLayout = new QVBoxLayout(verticalLayoutWidget);
    leftLayout->setObjectName(QStringLiteral("leftLayout"));
    leftLayout->setContentsMargins(0, 0, 0, 0);
    propertyLayout = new QGridLayout();
    propertyLayout->setObjectName(QStringLiteral("propertyLayout"));
    label = new QLabel(verticalLayoutWidget);
    label->setObjectName(QStringLiteral("label"));
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    nameEdit = new QLineEdit(verticalLayoutWidget);
    nameEdit->setObjectName(QStringLiteral("nameEdit"));
    label_2 = new QLabel(verticalLayoutWidget);
    label_2->setObjectName(QStringLiteral("label_2"));
    label_2->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    panoramaEdit = new QComboBox(verticalLayoutWidget);
    panoramaEdit->setObjectName(QStringLiteral("panoramaEdit"));
    loopButton = new QToolButton(verticalLayoutWidget);
    loopButton->setObjectName(QStringLiteral("loopButton"));
    propertiesButton = new QToolButton(verticalLayoutWidget);
    propertiesButton->setObjectName(QStringLiteral("propertiesButton"));
    propertyLayout->addWidget(label, 0, 0);
    // The name field spans columns 1 to 4, over the panorama box, the spacer and both buttons of
    // the row below. The expanding spacer in column 2 pushes the buttons to the right edge.
    propertyLayout->addWidget(nameEdit, 0, 1, 1, 4);
    propertyLayout->addWidget(label_2, 1, 0);
    propertyLayout->addWidget(panoramaEdit, 1, 1);
    propertyLayout->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), 1, 2);
    propertyLayout->addWidget(loopButton, 1, 3);
    propertyLayout->addWidget(propertiesButton, 1, 4);
    leftLayout->addLayout(propertyLayout);

    verticalLayoutWidget_2 = new QWidget(splitter);
    verticalLayoutWidget_2->setObjectName(QStringLiteral("verticalLayoutWidget_2"));
    rightLayout = new QVBoxLayout(verticalLayoutWidget_2);
    rightLayout->setObjectName(QStringLiteral("rightLayout"));
    rightLayout->setContentsMargins(0, 0, 0, 0);
    actionBrowsers = new QStackedWidget(verticalLayoutWidget_2);
    actionBrowsers->setObjectName(QStringLiteral("actionBrowsers"));
    actionBrowsers->setMinimumSize(20, 20);
    rightLayout->addWidget(actionBrowsers);
    // Fixes the order of the panes, left as index 0 and right as index 1, which the stretch
    // factors set in the constructor refer to.
    splitter->addWidget(verticalLayoutWidget);
    splitter->addWidget(verticalLayoutWidget_2);
}

void Ui::PlaylistEditorWidget::retranslateUi(QWidget *form)
{
    form->setWindowTitle(text("Form"));
    label->setText(QCoreApplication::translate("PlaylistEditorWidget", "Name"));
    label_2->setText(QCoreApplication::translate("PlaylistEditorWidget", "Panorama"));
    // Both tool buttons get an icon in the constructor, and a QToolButton shows only its icon by
    // default, so the dots are not what the user sees.
    loopButton->setText(text("..."));
    propertiesButton->setText(text("..."));
}

// Expects the form's layout and widgets to exist already and adds the parts the form lacks. The
// action type model has to come before the row list and the type list that use it, and the refresh
// calls have to come last because they touch nearly everything made here.
PlaylistEditorWidget::PlaylistEditorWidget(QAbstractItemModel *mediaClipModel, QWidget *parent)
    : TranslatableWidget(parent)
{
    const int s = style()->pixelMetric(QStyle::PM_LayoutHorizontalSpacing);
    layout()->setContentsMargins(0, 0, 0, 0);
    ui.leftLayout->setContentsMargins(0, 0, 0, 0);
    ui.rightLayout->setContentsMargins(0, 0, 0, 0);
    ui.propertyLayout->setContentsMargins(s, 0, s, 0);
    // Extra width goes to the playlist on the left, while the browsers on the right keep theirs.
    ui.splitter->setStretchFactor(0, 1);
    ui.splitter->setStretchFactor(1, 0);

    m_actionTypes = std::make_unique<PlayActionTypeModel>();
    connect(ui.nameEdit, &QLineEdit::textChanged, this, &PlaylistEditorWidget::onNameEdited);
    // Each letter is already an edit of the working copy; Return finishes the
    // dialog as its default button would. Elsewhere in the editor Return
    // belongs to the rows and lists.
    connect(ui.nameEdit, &QLineEdit::returnPressed, this, [this] {
        if (auto *dialog = qobject_cast<UndoDialog *>(window()))
            dialog->acceptEdits();
    });

    ui.propertiesButton->setAutoRaise(true);
    ui.propertiesButton->setIcon(QIcon(QStringLiteral("qnta:/icons/menu.svg")));
    m_properties = std::make_unique<PlaylistPropertiesWidget>();
    connect(ui.propertiesButton, &QToolButton::clicked, this, &PlaylistEditorWidget::showProperties);

    ui.loopButton->setAutoRaise(true);
    ui.loopButton->setCheckable(true);
    ui.loopButton->setIcon(QIcon(QStringLiteral("qnta:/icons/timeline_loop.svg")));
    connect(ui.loopButton, &QToolButton::toggled, this, &PlaylistEditorWidget::onLoopToggled);

    ui.panoramaEdit->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    connect(ui.panoramaEdit, &QComboBox::activated, this, &PlaylistEditorWidget::onPanoramaActivated);

    m_title = new TamselTabTitle(ui.verticalLayoutWidget);
    // Index 0 puts the title above the property grid. The section tabs, the rows and the hint are
    // appended below the grid, and the rows take the spare height.
    ui.leftLayout->insertWidget(0, m_title);
    m_sectionModel = new TamselTabBarModel(this);
    for (const SectionTab &tab : sectionTabs)
        m_sectionModel->addTab(text(tab.text), tab.section);
    m_sectionTabs = new TamselTabBar(ui.verticalLayoutWidget);
    m_sectionTabs->setModel(m_sectionModel);
    // Connected only once the tabs are in, so that filling the model cannot reach onSectionChanged
    // while m_actionList does not exist yet; showPlaylist uses it without a check.
    connect(m_sectionModel, &TamselTabBarModel::currentChanged, this, &PlaylistEditorWidget::onSectionChanged);
    ui.leftLayout->addWidget(m_sectionTabs);
    m_actionList = new PlaylistEditor(mediaClipModel, m_actionTypes.get(), ui.verticalLayoutWidget);
    ui.leftLayout->addWidget(m_actionList, 1);
    m_hint = new QLabel(ui.verticalLayoutWidget);
    m_hint->setAlignment(Qt::AlignCenter);
    ui.leftLayout->addWidget(m_hint);

    m_browserModel = new TamselTabBarModel(this);
    for (const char *tab : browserTabs)
        m_browserModel->addTab(text(tab));
    auto *browserTabBar = new TamselTabBar(ui.verticalLayoutWidget_2);
    browserTabBar->setModel(m_browserModel);
    ui.rightLayout->insertWidget(0, browserTabBar);
    // Passes the tab index straight on as the page index, so the type list must be added to the
    // stack first and the media page second.
    connect(m_browserModel, &TamselTabBarModel::currentChanged, ui.actionBrowsers, &QStackedWidget::setCurrentIndex);

    m_actionTypeList = new Talvik::ShrinkWrappedListView(ui.actionBrowsers);
    m_actionTypeList->setModel(m_actionTypes.get());
    m_actionTypeList->setDragEnabled(true);
    m_actionTypeList->setDragDropMode(QAbstractItemView::DragOnly);
    m_actionTypeList->setShrinkWrapOrientations(Qt::Vertical);
    m_actionTypeList->setFrameShape(QFrame::NoFrame);
    m_actionTypeList->setIconSize(QSize(24, 24));
    m_actionTypeList->setUniformItemSizes(true);
    m_actionTypeList->setSpacing(s / 2);
    // Two filters are needed: a scroll area receives mouse events on its viewport, but key presses
    // go to the view itself, which holds the focus.
    m_actionTypeList->viewport()->installEventFilter(this);
    m_actionTypeList->installEventFilter(this);
    ui.actionBrowsers->addWidget(m_actionTypeList);
    // Wide enough for the type names until the media library sets the width.
    ui.actionBrowsers->setMinimumWidth(m_actionTypeList->sizeHintForColumn(0) + s);
    // The media library comes from its own view; an empty page holds its
    // place until it is given.
    m_mediaLibrary = new QWidget(ui.actionBrowsers);
    ui.actionBrowsers->addWidget(m_mediaLibrary);

    retranslate();
    updateSections();
    updateProperties();
}

// Members are destroyed before the QWidget base deletes the child widgets. Left to that order, the
// rows would outlive the action type model and a shown popover could still refer to the properties
// panel.
PlaylistEditorWidget::~PlaylistEditorWidget()
{
    // A popover must not keep the properties panel past the page.
    Talvik::Popover::close(m_properties.get());
    // The rows use the action type model: they go first.
    delete m_actionList;
}

void PlaylistEditorWidget::retranslate()
{
    // Texts set in the constructor, kept in step with the language.
    ui.propertiesButton->setToolTip(tr("Playlist properties"));
    ui.loopButton->setToolTip(tr("Loop main playlist"));
    m_title->setText(tr("Playlist Editor"));
    for (int i = 0; i < m_sectionModel->count(); ++i)
        m_sectionModel->setTabText(i, text(sectionTabs[i].text));
    for (int i = 0; i < m_browserModel->count(); ++i)
        m_browserModel->setTabText(i, text(browserTabs[i]));
    m_hint->setText(tr("Drag actions or media above to create a playlist"));
    // An unnamed playlist shows its default name, in the language of the
    // time, as the name field's placeholder.
    updateProperties();
}

void PlaylistEditorWidget::setMediaClipModel(QAbstractItemModel *mediaClipModel)
{
    m_actionList->setMediaClipModel(mediaClipModel);
}

// Replacing the model changes the combo box's current row, so updateProperties selects the
// playlist's panorama again. The combo box does not take ownership; the caller keeps the model
// alive.
void PlaylistEditorWidget::setPanoramaModel(QAbstractItemModel *panoramaModel)
{
    const QSignalBlocker blocker(ui.panoramaEdit);
    ui.panoramaEdit->setModel(panoramaModel);
    updateProperties();
}

void PlaylistEditorWidget::setProjectItemModels(QAbstractItemModel *triggers, QAbstractItemModel *timelines)
{
    m_actionList->setProjectItemModels(triggers, timelines);
}

// Swaps the page in place, so the Media tab still leads to page 1. The stack becomes the parent of
// the new widget and the previous page is deleted, whether it was the placeholder or an earlier
// library. Passing the current widget again has to return early, or it would be deleted while in
// use.
void PlaylistEditorWidget::setMediaLibraryWidget(QWidget *mediaLibrary)
{
    if (!mediaLibrary || mediaLibrary == m_mediaLibrary)
        return;
    const int index = ui.actionBrowsers->indexOf(m_mediaLibrary);
    ui.actionBrowsers->insertWidget(index, mediaLibrary);
    ui.actionBrowsers->removeWidget(m_mediaLibrary);
    m_mediaLibrary->deleteLater();
    m_mediaLibrary = mediaLibrary;
    // The minimum width only grows: with 150 set from the type names, a library asking for 220
    // raises it to 220, and a later one asking for 180 leaves it there.
    ui.actionBrowsers->setMinimumWidth(std::max(mediaLibrary->minimumWidth(), ui.actionBrowsers->minimumWidth()));
}

void PlaylistEditorWidget::setClipboardIdSource(std::function<QUuid()> source)
{
    m_actionList->setClipboardIdSource(std::move(source));
}

// Switches between editing a dialog's working copy and, with null, the stored playlist. The old
// connection is cut first so that a former controller no longer triggers refreshes. The tabs and
// fields are not redrawn here, and setPlaylist loads only into a controller that is already set,
// so call this before it.
void PlaylistEditorWidget::setDialogUndoController(DialogUndoController *controller)
{
    if (m_controllerConnection)
        disconnect(m_controllerConnection);
    m_controller = controller;
    if (m_controller) {
        m_controllerConnection = connect(m_controller, &DialogUndoController::playlistChanged, this, [this] {
            updateSections();
            updateProperties();
        });
    }
    m_properties->setDialogUndoController(controller);
    m_actionList->setDialogUndoController(controller);
}

// Loading comes first because playlist() reads from the controller, and showPlaylist would
// otherwise draw what it held before. An id of -1 loads nothing.
void PlaylistEditorWidget::setPlaylist(qint32 playlistId)
{
    if (m_controller && playlistId != -1)
        m_controller->load(Archive::ObjectTag(0, Kiv::Playlist::arrayId, quint32(playlistId)));
    showPlaylist(playlistId, Kiv::Playlist::Main);
}

// Does not load anything into the controller: in dialog mode the working copy it already holds is
// what gets shown.
void PlaylistEditorWidget::setPlaylistAndSection(qint32 playlistId, qint32 section)
{
    showPlaylist(playlistId, section);
}

// The common path for a new playlist and for a mere tab change. The id and section are stored
// first because the refreshes at the end read them, and updateSections may still replace a section
// the playlist does not have.
void PlaylistEditorWidget::showPlaylist(qint32 playlistId, qint32 section)
{
    m_playlistId = playlistId;
    m_section = section;
    // Media and delay entries are offered for the main section only.
    m_actionTypes->setMediaAndDelayDisabled(section != Kiv::Playlist::Main);
    m_actionList->setPlaylist(playlistId, section);
    m_properties->setPlaylist(playlistId);
    m_properties->refresh();
    updateSections();
    updateProperties();
}

// An id of -1 stands for no playlist; the name, loop and panorama handlers return early on it.
void PlaylistEditorWidget::clear()
{
    m_playlistId = -1;
    m_actionTypes->setMediaAndDelayDisabled(false);
    m_actionList->setPlaylist(-1, Kiv::Playlist::Main);
    m_properties->setPlaylist(-1);
    m_properties->refresh();
    updateSections();
    updateProperties();
}

// Only a dialog's controller takes the event; without one it is left untouched.
void PlaylistEditorWidget::relayMedia(KivOperations::MediaCommandEvent &event)
{
    if (m_controller)
        m_controller->relayMedia(event);
}

void PlaylistEditorWidget::onMediaClipArrayChanged()
{
    m_actionList->onMediaClipArrayChanged();
}

// When the shown playlist is among the removed objects, the page drops its id and returns to the
// main section first, so the row list no longer points at that playlist when it receives the
// change.
void PlaylistEditorWidget::onPlaylistArrayChanged(const Archive::ArrayChange<Kiv::Playlist> &change)
{
    const bool removed =
        m_playlistId >= 0 && std::any_of(change.removed().begin(), change.removed().end(), [this](const auto &object) {
            return object && object->getObjectId() == quint32(m_playlistId);
        });
    if (removed) {
        m_playlistId = -1;
        m_section = Kiv::Playlist::Main;
        m_actionTypes->setMediaAndDelayDisabled(false);
        m_actionList->setPlaylist(-1, Kiv::Playlist::Main);
        m_properties->setPlaylist(-1);
        m_properties->refresh();
        updateSections();
        updateProperties();
    }
    m_actionList->onPlaylistArrayChanged(change);
    updateSections();
    updateProperties();
}

// The controller wins over the id: in dialog mode the result is its working copy, whatever
// m_playlistId says. Otherwise the stored object is looked up. Callers have to check for null.
Archive::ConstObjectPtr<Kiv::Playlist> PlaylistEditorWidget::playlist() const
{
    if (m_controller)
        return m_controller->getPlaylist();
    if (m_playlistId < 0)
        return {};
    return Archive::ConstObjectPtr<Kiv::Playlist>(Archive::getObject(Kiv::Playlist::arrayId, quint32(m_playlistId)));
}

// Brings the tabs, the current section and the hint in line with the playlist. Without a playlist
// only the hint is switched on and the tabs stay as they were.
void PlaylistEditorWidget::updateSections()
{
    const Archive::ConstObjectPtr<Kiv::Playlist> shown = playlist();
    if (!shown) {
        m_hint->setVisible(true);
        return;
    }
    // Selecting a tab would otherwise emit currentChanged and run onSectionChanged and
    // showPlaylist, which calls this method again.
    const QSignalBlocker blocker(m_sectionModel);
    for (const SectionTab &tab : sectionTabs) {
        const bool present = shown->hasSection(tab.section);
        m_sectionModel->setTabEnabled(m_sectionModel->findTab(tab.section), present);
        // The shown section may be gone, for instance after an undo. If End is shown and the
        // playlist no longer has it, the End tab is disabled, m_section becomes Main and the rows
        // are set up again for Main; the selection after the loop then lands on the Main tab.
        if (m_section == tab.section && !present) {
            m_section = Kiv::Playlist::Main;
            m_actionTypes->setMediaAndDelayDisabled(false);
            m_actionList->setPlaylist(m_playlistId, Kiv::Playlist::Main);
        }
    }
    m_sectionModel->setCurrentIndex(m_sectionModel->findTab(m_section));
    // With a main section alone there is nothing to switch between, so the tab bar is hidden.
    const bool tabsShown = shown->hasSection(Kiv::Playlist::Start) || shown->hasSection(Kiv::Playlist::End);
    m_sectionTabs->setVisible(tabsShown);
    // The blocker also kept the model's signals from the tab bar, so it is told to repaint here.
    if (tabsShown)
        m_sectionTabs->update();
    // The hint stays for an empty section and for one with a single action, and goes away from the
    // second action on.
    m_hint->setVisible(shown->getSectionSize(m_section) < 2);
}

// Copies the playlist's values into the controls. The blockers are essential: setText and
// setChecked emit the signals that lead to onNameEdited and onLoopToggled, so a plain refresh
// would push new undo commands.
void PlaylistEditorWidget::updateProperties()
{
    const QSignalBlocker nameBlocker(ui.nameEdit);
    const QSignalBlocker panoramaBlocker(ui.panoramaEdit);
    const QSignalBlocker loopBlocker(ui.loopButton);
    const Archive::ConstObjectPtr<Kiv::Playlist> shown = playlist();
    const bool enabled = static_cast<bool>(shown);
    for (QWidget *control :
         std::initializer_list<QWidget *>{ui.nameEdit, ui.panoramaEdit, ui.loopButton, ui.propertiesButton})
        control->setEnabled(enabled);
    if (!shown) {
        ui.nameEdit->clear();
        ui.panoramaEdit->setCurrentIndex(-1);
        ui.loopButton->setChecked(false);
        return;
    }
    if (!shown->getUserName().isEmpty()) {
        ui.nameEdit->setPlaceholderText(QString());
        // While the user types, the stored name usually equals the field already, and leaving it
        // alone keeps cursor and selection. A different name, as after an undo, is written and the
        // cursor put back; if the new name is too short for the old position, the cursor stays at
        // its end.
        if (ui.nameEdit->text() != shown->getUserName()) {
            const int cursor = ui.nameEdit->cursorPosition();
            ui.nameEdit->setText(shown->getUserName());
            ui.nameEdit->setCursorPosition(cursor);
        }
    } else {
        ui.nameEdit->setPlaceholderText(getPlaylistDisplayName(*shown));
        ui.nameEdit->clear();
    }
    // findData returns -1 when no row carries the id, which leaves the combo box without a
    // selection.
    ui.panoramaEdit->setCurrentIndex(
        ui.panoramaEdit->findData(shown->getPanoramaId(), panoramaIdRole, Qt::MatchExactly));
    ui.loopButton->setChecked(shown->isLoopEnabled());
}

// Goes through showPlaylist and not setPlaylist, so changing tabs in a dialog does not load the
// playlist over the working copy. An index without tab data is ignored.
void PlaylistEditorWidget::onSectionChanged(int index)
{
    const QVariant section = m_sectionModel->tabData(index);
    if (!section.isValid())
        return;
    showPlaylist(m_playlistId, section.toInt());
}

// Runs for each change of the text, so every letter makes its own command. For the stored
// playlist, precheck decides whether the command is pushed; release then hands it to the undo
// controller, and a refused one is destroyed with its unique_ptr.
void PlaylistEditorWidget::onNameEdited(const QString &name)
{
    if (m_playlistId == -1)
        return;
    if (m_controller) {
        m_controller->push(std::make_unique<RenamePlaylistDCommand>(*m_controller, name));
        return;
    }
    auto command = std::make_unique<RenamePlaylistCommand>(m_playlistId, name);
    if (command->precheck())
        UndoController::instance()->push(command.release());
}

// Has no branch of its own for the dialog: pushPropertyCommand is given the controller, null or
// not, together with the id.
void PlaylistEditorWidget::onLoopToggled(bool checked)
{
    if (m_playlistId == -1)
        return;
    pushPropertyCommand<Kiv::Playlist>(m_controller, quint32(m_playlistId), checked, &Kiv::Playlist::isLoopEnabled,
                                       &Kiv::Playlist::setLoopEnabled, tr("Set loop behaviour"), true);
}

// QComboBox emits activated only for a choice made by the user, so selecting a row from
// updateProperties never leads here.
void PlaylistEditorWidget::onPanoramaActivated(int index)
{
    if (m_playlistId == -1 || index < 0)
        return;
    const qint32 panoramaId = ui.panoramaEdit->itemData(index, panoramaIdRole).toInt();
    if (m_controller) {
        m_controller->push(std::make_unique<SetPlaylistPanoramaDCommand>(*m_controller, panoramaId));
        return;
    }
    // Only the command for the stored playlist needs the media metadata; if there is no source,
    // nothing is pushed.
    Kiv::MediaMetaDataSource *metaData = EditCommands::mediaMetaDataSource();
    if (!metaData)
        return;
    auto command = std::make_unique<SetPlaylistPanoramaCommand>(*metaData, m_playlistId, panoramaId);
    if (command->precheck())
        UndoController::instance()->push(command.release());
}

void PlaylistEditorWidget::showProperties()
{
    Talvik::Popover::show(m_properties.get(), ui.propertiesButton, ui.propertiesButton->rect(), Qt::BottomEdge);
}

// Lets the user append an action type without dragging: Return on the list, or a double click or
// Ctrl-press on its viewport. Returning true consumes the event, so the view does not also select
// or start a drag with it.
bool PlaylistEditorWidget::eventFilter(QObject *watched, QEvent *event)
{
    // Return appends the current action type, as a double click does.
    if (watched == m_actionTypeList && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        // Enter on the number pad arrives with the keypad modifier, which is masked out so that
        // both keys count. Return with Shift, Ctrl or Alt is passed on.
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
            (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
            appendActionType(m_actionTypeList->currentIndex());
            return true;
        }
        return TranslatableWidget::eventFilter(watched, event);
    }
    if (watched != m_actionTypeList->viewport())
        return TranslatableWidget::eventFilter(watched, event);
    const QEvent::Type type = event->type();
    const bool doubleClick = type == QEvent::MouseButtonDblClick;
    // The type test has to come first, since only then is the cast to QMouseEvent valid.
    const bool controlPress =
        type == QEvent::MouseButtonPress && (static_cast<QMouseEvent *>(event)->modifiers() & Qt::ControlModifier);
    if (!doubleClick && !controlPress)
        return TranslatableWidget::eventFilter(watched, event);
    const QPoint point = static_cast<QMouseEvent *>(event)->position().toPoint();
    // A click beside the entries gives an invalid index, which appendActionType ignores; the event
    // is consumed all the same.
    appendActionType(m_actionTypeList->indexAt(point));
    return true;
}

// Adds a new action of the given type at the end of the section shown. The enabled flag is checked
// here because indexAt and currentIndex can also give a disabled entry, which must not be added.
void PlaylistEditorWidget::appendActionType(const QModelIndex &entry)
{
    if (!entry.isValid() || !(entry.flags() & Qt::ItemIsEnabled))
        return;
    std::unique_ptr<Kiv::PlayAction> action = PlayActionTypeModel::createPlayActionFromIndex(entry);
    if (!action)
        return;
    // Must be set before the operation runs, because the change rebuilds the rows and the request
    // tells the rebuilt list to focus its last one.
    m_actionList->setFocusRequest(PlaylistEditor::lastRowFocusRequest);
    runPlaylistOperation(m_controller, m_playlistId,
                         std::make_unique<InsertPlayActionOp>(*action, m_section, InsertPlayActionOp::atEnd));
}
