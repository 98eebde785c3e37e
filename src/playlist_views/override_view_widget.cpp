/*
 * Builds the Override view and keeps its parts in step with two checkable tool bar actions, edit
 * and lock. A toggle, an activation or a change of the override properties ends with the page
 * being told whether buttons may be dragged. Activation and change calls that need the location's
 * data reach the page and the properties panel only while a location is open. In the other
 * direction, the page reports its selection, which fills and reveals the lower half of the side
 * panel.
 */
#include "playlist_views/override_view_widget.h"

#include "application_framework/gui/tabs/tamsel_tab_bar.h"
#include "application_framework/gui/tabs/tamsel_tab_bar_model.h"
#include "application_framework/gui/widgets/action_group_label.h"
#include "controllers_views/controller_model.h"
#include "kiv/override_properties.h"
#include "playlist_views/override_button_properties_widget.h"
#include "playlist_views/override_page_widget.h"
#include "playlist_views/override_properties_widget.h"
#include "shell_views_kit/orvello_view_base.h"
#include "talvik_core/archive/archive_api.h"
#include "talvik_core/archive/database_registry.h"

#include <QAction>
#include <QCoreApplication>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIcon>
#include <QPalette>
#include <QToolBar>

namespace {

// The context must match the one in the QT_TRANSLATE_NOOP marks in retranslate(). With another
// context the lookup misses and returns the source text unchanged.
QString translated(const char *text)
{
    return QCoreApplication::translate("OverrideViewWidget", text);
}

// The shell routes nothing without an open location, but the view must not
// throw when asked anyway.
bool hasLocation()
{
    // The id is signed and negative when no location is current. It has to be tested before the
    // cast, which would turn -1 into 4294967295 and ask the registry for that.
    const qint32 id = Archive::getCurrentDatabaseId();
    return id >= 0 && Archive::hasDatabase(quint32(id));
}

// Also false without a location or a properties object, so the lock then stays hidden and dragging
// stays off.
bool isUserSort()
{
    if (!hasLocation())
        return false;
    const auto properties = Archive::ConstObjectPtr<Kiv::OverrideProperties>(
        Archive::getObject(Kiv::OverrideProperties::arrayId, Kiv::OverrideProperties::objectId));
    return properties && properties->getPlaylistSort() == Kiv::OverrideProperties::User;
}

} // namespace

OverrideViewWidget::OverrideViewWidget(NodeController *nodeController, PlaylistArchiveModel *playlistModel,
                                       QWidget *parent)
    : TranslatableWidget(parent)
{
    setObjectName(QStringLiteral("overrideView"));
    // Created without a parent. Adding it to the layout below makes it a child of this view.
    m_page = new PlaylistOverrideWidget(nodeController, playlistModel);
    // The footer tells how many of the location's controllers are online,
    // as the Controllers page counts them.
    m_page->setMasterStatusNotification(ControllerModel::controllerCountNotificationId());
    // The tool bar goes into the top row of whichever window shows the view.
    m_toolBar = new QToolBar;
    m_toolBar->setObjectName(QStringLiteral("overrideToolBar"));
    m_sidePanel = new QWidget(this);
    m_sidePanel->setObjectName(QStringLiteral("overrideSidePanel"));
    m_pageProperties = new OverridePropertiesWidget(m_sidePanel);
    m_buttonProperties = new OverrideButtonPropertiesWidget(m_sidePanel);
    m_caption = new ActionGroupLabel(QString(), m_toolBar);
    m_pageTitle = new Tamsel::TamselTabTitle(m_sidePanel);
    m_playlistTitle = new Tamsel::TamselTabTitle(m_sidePanel);

    m_editAction = new QAction(this);
    m_editAction->setObjectName(QStringLiteral("overrideEditAction"));
    m_editAction->setCheckable(true);
    m_lockAction = new QAction(this);
    m_lockAction->setObjectName(QStringLiteral("overrideLockAction"));
    m_lockAction->setCheckable(true);
    QIcon lockIcon;
    // Checked means the buttons may be moved, so Off shows the closed lock and On the open one.
    lockIcon.addFile(QStringLiteral("qnta:/icons/locked.svg"), QSize(), QIcon::Normal, QIcon::Off);
    lockIcon.addFile(QStringLiteral("qnta:/icons/unlocked.svg"), QSize(), QIcon::Normal, QIcon::On);
    lockIcon.addFile(QStringLiteral("qnta:/icons/unlocked.svg"), QSize(), QIcon::Active, QIcon::On);
    m_lockAction->setIcon(lockIcon);
    // Viewing until told otherwise: the lock belongs to edit mode.
    m_lockAction->setVisible(false);

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // Only the page has a stretch factor, so it takes the extra width while the side panel keeps
    // its own.
    layout->addWidget(m_page, 1);
    layout->addWidget(m_sidePanel, 0);

    auto *panelLayout = new QGridLayout(m_sidePanel);
    panelLayout->setContentsMargins(0, 0, 0, 0);
    auto *divider = new QFrame(m_sidePanel);
    divider->setFrameStyle(QFrame::VLine | QFrame::Plain);
    divider->setLineWidth(1);
    QPalette dividerPalette = divider->palette();
    dividerPalette.setBrush(QPalette::All, QPalette::WindowText, QColor(230, 230, 230));
    divider->setPalette(dividerPalette);
    // The divider spans rows 0 to 4. The titles and property widgets fill rows 0 to 3, and the
    // empty row 4 takes the spare height, which keeps them at the top and lets the line run to the
    // bottom.
    panelLayout->addWidget(divider, 0, 0, 5, 1);
    panelLayout->addWidget(m_pageTitle, 0, 1);
    panelLayout->addWidget(m_pageProperties, 1, 1);
    panelLayout->addWidget(m_playlistTitle, 2, 1);
    panelLayout->addWidget(m_buttonProperties, 3, 1);
    panelLayout->setRowStretch(4, 1);
    // Matches the unchecked edit action: toggled is not emitted for an initial state, so nothing
    // else would hide the panel.
    m_sidePanel->hide();

    m_toolBar->addWidget(m_caption);
    m_toolBar->addAction(m_editAction);
    m_toolBar->addAction(m_lockAction);

    connect(m_page, &PlaylistOverrideWidget::editButtonProperties, this, &OverrideViewWidget::onEditButtonProperties);
    connect(m_editAction, &QAction::toggled, this, &OverrideViewWidget::onEditToggled);
    connect(m_lockAction, &QAction::toggled, this, &OverrideViewWidget::onLockToggled);
}

// The tool bar is no child of this view and would outlive it if it were not deleted here. The page
// is a child, but deleting it early is fine, since a dying QObject removes itself from its parent.
OverrideViewWidget::~OverrideViewWidget()
{
    delete m_toolBar;
    delete m_page;
}

QWidget *OverrideViewWidget::toolbarWidget() const
{
    return m_toolBar;
}

void OverrideViewWidget::prepare()
{
    m_page->load();
}

PlaylistPageFilterModel *OverrideViewWidget::pageModel() const
{
    return m_page->pageModel();
}

void OverrideViewWidget::record(const QString &call)
{
    ViewCallLog::record(QStringLiteral("override"), call);
}

void OverrideViewWidget::activate(ProgressHandler &)
{
    activateProject();
}

void OverrideViewWidget::deactivate()
{
    deactivateProject();
}

void OverrideViewWidget::activateProject()
{
    m_active = true;
    record(QStringLiteral("activate"));
    // Each activation starts in viewing mode. If edit mode was left on, this runs onEditToggled(),
    // which hides the panel and clears the lock; if it was off, no signal comes, hence the
    // explicit updateEditState() at the end.
    m_editAction->setChecked(false);
    m_lockAction->setVisible(false);
    if (hasLocation()) {
        m_page->activateProject();
        m_pageProperties->activateProject();
    }
    // Done without a location too, so that no selection from the previous one stays in the panel.
    m_buttonProperties->clearPlaylists();
    updateEditState();
}

void OverrideViewWidget::deactivateProject()
{
    m_active = false;
    record(QStringLiteral("deactivate"));
    // Unlike activation, this does not ask for an open location, so page and panel are told even
    // when it is already gone.
    m_page->deactivateProject();
    m_pageProperties->deactivateProject();
}

void OverrideViewWidget::setAccessLevel(int level)
{
    m_accessLevel = level;
    record(QStringLiteral("setAccessLevel(%1)").arg(level));
}

void OverrideViewWidget::onOverridePropertiesChanged(const Archive::ObjectChangeSignal &change)
{
    record(QStringLiteral("onOverridePropertiesChanged(%1,%2)").arg(change.arrayId).arg(change.objectId));
    if (hasLocation()) {
        m_pageProperties->onObjectChanged();
        m_page->onObjectChanged(change);
    }
    // The change may be to the playlist sort, which decides whether the lock is offered.
    updateEditState();
}

void OverrideViewWidget::onPlaylistArrayChanged()
{
    record(QStringLiteral("onPlaylistArrayChanged"));
    m_buttonProperties->onPlaylistArrayChanged();
}

void OverrideViewWidget::onPlaylistArrayChanged(const Archive::ArrayChange<Kiv::Playlist> &)
{
    onPlaylistArrayChanged();
}

void OverrideViewWidget::onArchiveEdit()
{
    record(QStringLiteral("onArchiveEdit"));
    if (hasLocation())
        m_page->onArchiveEdit();
}

void OverrideViewWidget::retranslate()
{
    // The constructor sets no texts, so the caption, the actions and both titles get theirs here.
    m_caption->setText(translated(QT_TRANSLATE_NOOP("OverrideViewWidget", "Override")));
    m_editAction->setText(translated(QT_TRANSLATE_NOOP("OverrideViewWidget", "Override Edit...")));
    m_editAction->setIconText(translated(QT_TRANSLATE_NOOP("OverrideViewWidget", "Edit...")));
    m_editAction->setToolTip(
        translated(QT_TRANSLATE_NOOP("OverrideViewWidget", "Edit the properties of the override page")));
    m_lockAction->setText(translated(QT_TRANSLATE_NOOP("OverrideViewWidget", "Lock Button Positions")));
    m_lockAction->setToolTip(translated(QT_TRANSLATE_NOOP("OverrideViewWidget", "Move playlists with the mouse")));
    m_pageTitle->setText(translated(QT_TRANSLATE_NOOP("OverrideViewWidget", "Override Properties")));
    m_playlistTitle->setText(translated(QT_TRANSLATE_NOOP("OverrideViewWidget", "Playlist Properties")));
    m_page->retranslate();
}

void OverrideViewWidget::updateEditState()
{
    m_lockAction->setVisible(isUserSort() && m_editAction->isChecked());
    // isVisible() is the action's own flag, not whether the tool bar is on screen, so the line
    // above decides it. Say edit and lock are checked and the sort leaves User: the lock hides,
    // dragging stops and the panel is enabled again. The lock stays checked, so a return to User
    // allows dragging once more.
    const bool dragAllowed = m_lockAction->isVisible() && m_lockAction->isChecked();
    m_sidePanel->setEnabled(!dragAllowed);
    m_page->setDragAllowed(dragAllowed);
    m_page->setEditMode(m_editAction->isChecked());
}

void OverrideViewWidget::onEditToggled(bool on)
{
    m_sidePanel->setVisible(on);
    if (on) {
        // Edit mode opens with no playlist chosen, so the lower half stays hidden until the page
        // reports a selection.
        m_buttonProperties->setPlaylist(Archive::noObjectId);
        m_playlistTitle->hide();
        m_buttonProperties->hide();
        m_lockAction->setVisible(true);
    } else {
        m_lockAction->setVisible(false);
        // Unchecking runs onLockToggled(false), which ends dragging and enables the panel for the
        // next time.
        m_lockAction->setChecked(false);
    }
    // Has the last word on the lock: with a sort other than User it hides the action just shown.
    updateEditState();
}

// Dragging and property editing exclude each other, so the panel is disabled for as long as the
// buttons can be moved.
void OverrideViewWidget::onLockToggled(bool on)
{
    m_sidePanel->setEnabled(!on);
    m_page->setDragAllowed(on);
}

void OverrideViewWidget::onEditButtonProperties(const BitSet &selection)
{
    // An empty selection is passed on as well, so the panel does not keep the earlier playlists
    // while it is hidden.
    m_buttonProperties->setPlaylists(selection);
    const bool any = selection.any();
    m_playlistTitle->setVisible(any);
    m_buttonProperties->setVisible(any);
}
