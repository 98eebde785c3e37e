/*
 * Keeps a panel of controls in step with the project's one Kiv::OverrideProperties object, in both
 * directions. updateControls() reads the object from the archive and fills the controls with their
 * signals blocked, so that loading is not taken for an edit. An edit by the user runs a handler,
 * which pushes an undo command instead of writing to the object itself. m_objectId ties the two
 * paths together: activateProject() sets it before the first load, and deactivateProject() takes
 * it away.
 */
#include "playlist_views/override_properties_widget.h"

#include "application_framework/gui/colour_popover/colour_picker_widget.h"
#include "edit_commands/override_background_command.h"
#include "edit_commands/property_commands.h"
#include "kiv/override_properties.h"
#include "os/file_manager.h"
#include "playlist_views/override_image_chooser.h"
#include "playlist_views/override_panel_support.h"
#include "talvik_core/archive/archive_api.h"
#include "talvik_core/archive/undo_controller.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QHelpEvent>
#include <QSignalBlocker>

#include <memory>

namespace {

// The context must stay equal to the one in the QT_TRANSLATE_NOOP marks below, as the lookup goes
// by context and source text together.
QString translated(const char *text)
{
    return QCoreApplication::translate("OverridePropertiesWidget", text);
}

} // namespace

OverridePropertiesWidget::OverridePropertiesWidget(QWidget *parent) : TranslatableWidget(parent)
{
    // Ranges come before the connections: setRange() moves a value that lies outside and emits
    // valueChanged, which would otherwise reach a handler.
    ui.rowEdit->setRange(3, 10);
    ui.columnEdit->setRange(4, 10);
    ui.gridSpacingEdit->setRange(0, 50);
    ui.fontSizeEdit->setRange(8, 64);
    ui.footerFontSizeEdit->setRange(8, 64);

    const std::pair<QToolButton *, const char *> imageButtons[] = {
        {ui.backgroundImageBrowseButton, "qnta:/icons/folder.svg"},
        {ui.backgroundImageClearButton, "qnta:/icons/remove.svg"},
        {ui.backgroundImageShowButton, "qnta:/icons/show_on_disk.svg"},
        {ui.backgroundImageIssuesButton, "qnta:/icons/issue_warning.svg"},
    };
    for (const auto &[button, icon] : imageButtons) {
        button->setAutoRaise(true);
        button->setIcon(QIcon(QString::fromLatin1(icon)));
    }
    ui.backgroundImageShowButton->hide();
    ui.backgroundImageIssuesButton->hide();

    // Both segments start without text; retranslate() names them by index, so they have to exist
    // before it runs.
    ui.playlistSortEdit->addSegment(QString());
    ui.playlistSortEdit->addSegment(QString());

    const std::pair<QSpinBox *, void (OverridePropertiesWidget::*)(int)> spins[] = {
        {ui.rowEdit, &OverridePropertiesWidget::onRowCountChanged},
        {ui.columnEdit, &OverridePropertiesWidget::onColumnCountChanged},
        {ui.gridSpacingEdit, &OverridePropertiesWidget::onGridSpacingChanged},
        {ui.fontSizeEdit, &OverridePropertiesWidget::onFontSizeChanged},
        {ui.footerFontSizeEdit, &OverridePropertiesWidget::onFooterFontSizeChanged},
    };
    for (const auto &[spin, handler] : spins) {
        connect(spin, &QSpinBox::valueChanged, this, handler);
        // A change skipped while typing is applied when the user is done.
        connect(spin, &QSpinBox::editingFinished, this,
                [this, spin = spin, handler = handler] { (this->*handler)(spin->value()); });
    }
    connect(ui.showMasterStatusCheckBox, &QCheckBox::stateChanged, this,
            &OverridePropertiesWidget::onShowMasterStatusChanged);
    connect(ui.backgroundImageBrowseButton, &QToolButton::clicked, this,
            &OverridePropertiesWidget::browseBackgroundImage);
    connect(ui.backgroundImageClearButton, &QToolButton::clicked, this,
            &OverridePropertiesWidget::clearBackgroundImage);
    connect(ui.backgroundColourButton, &Talvik::ColourButton::clicked, this,
            &OverridePropertiesWidget::editBackgroundColour);
    connect(ui.backgroundTextColourButton, &Talvik::ColourButton::clicked, this,
            &OverridePropertiesWidget::editBackgroundTextColour);
    connect(ui.playlistSortEdit, &Talvik::SegmentedControl::currentIndexChanged, this,
            &OverridePropertiesWidget::onPlaylistSortChanged);
    // The path is read at the click, not at connection time, so the button follows whatever
    // updateControls() showed last.
    connect(ui.backgroundImageShowButton, &QToolButton::clicked, this,
            [this] { Os::revealInFileManager(m_shownImagePath); });
    connect(ui.backgroundImageIssuesButton, &QToolButton::clicked, this,
            [this] { OverridePanels::popUpToolTip(ui.backgroundImageIssuesButton); });

    // Maximum makes the height hint the upper limit, so spare height in a layout does not stretch
    // the panel.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    // Each call links one pair, and the second widget of a pair is the first of the next. A new
    // control has to be put into the chain on both sides, or the Tab key leaves the order at that
    // point.
    setTabOrder(ui.rowEdit, ui.columnEdit);
    setTabOrder(ui.columnEdit, ui.gridSpacingEdit);
    setTabOrder(ui.gridSpacingEdit, ui.fontSizeEdit);
    setTabOrder(ui.fontSizeEdit, ui.footerFontSizeEdit);
    setTabOrder(ui.footerFontSizeEdit, ui.showMasterStatusCheckBox);
    setTabOrder(ui.showMasterStatusCheckBox, ui.backgroundImageBrowseButton);
    setTabOrder(ui.backgroundImageBrowseButton, ui.backgroundImageClearButton);
    setTabOrder(ui.backgroundImageClearButton, ui.backgroundImageShowButton);
    setTabOrder(ui.backgroundImageShowButton, ui.backgroundImageIssuesButton);
    setTabOrder(ui.backgroundImageIssuesButton, ui.backgroundColourButton);
    setTabOrder(ui.backgroundColourButton, ui.backgroundTextColourButton);
    setTabOrder(ui.backgroundTextColourButton, ui.playlistSortEdit);
}

// The id is set first, since updateControls() does nothing while the panel is unbound.
void OverridePropertiesWidget::activateProject()
{
    m_objectId = qint32(Kiv::OverrideProperties::objectId);
    updateControls();
}

// Only the id is dropped; the controls keep their last values until the next activation loads new
// ones.
void OverridePropertiesWidget::deactivateProject()
{
    m_objectId = -1;
}

// Nothing tells which property changed, so all controls are reloaded. This is also harmless after
// the panel's own edits, as loading pushes no command.
void OverridePropertiesWidget::onObjectChanged()
{
    updateControls();
}

void OverridePropertiesWidget::retranslate()
{
    ui.playlistSortEdit->setSegmentText(0, translated(QT_TRANSLATE_NOOP("OverridePropertiesWidget", "Alphabetical")));
    ui.playlistSortEdit->setSegmentText(1, translated(QT_TRANSLATE_NOOP("OverridePropertiesWidget", "User")));
    ui.backgroundImageBrowseButton->setToolTip(
        translated(QT_TRANSLATE_NOOP("OverridePropertiesWidget", "Browse for background")));
    ui.backgroundImageClearButton->setToolTip(
        translated(QT_TRANSLATE_NOOP("OverridePropertiesWidget", "Clear background")));
    ui.backgroundImageShowButton->setToolTip(translated(QT_TRANSLATE_NOOP("OverridePropertiesWidget", "Show on disk")));
    ui.backgroundImageIssuesButton->setToolTip(
        translated(QT_TRANSLATE_NOOP("OverridePropertiesWidget", "Image is not found")));
}

// Loads before the base class handles the event, so the panel appears with current values.
void OverridePropertiesWidget::showEvent(QShowEvent *event)
{
    updateControls();
    TranslatableWidget::showEvent(event);
}

// Leaves the controls untouched when the panel is unbound or the archive has no such object.
void OverridePropertiesWidget::updateControls()
{
    if (!isBound())
        return;
    const auto properties = Archive::getConstObject<Kiv::OverrideProperties>(quint32(m_objectId));
    if (!properties)
        return;
    const std::pair<QSpinBox *, int> spins[] = {
        {ui.rowEdit, properties->getRowCount()},
        {ui.columnEdit, properties->getColumnCount()},
        {ui.gridSpacingEdit, properties->getGridSpacing()},
        {ui.fontSizeEdit, int(properties->getFontSize())},
        {ui.footerFontSizeEdit, int(properties->getFooterFontSize())},
    };
    for (const auto &[spin, value] : spins) {
        // Without the blocker, setValue() would run the connected handler and push a command for a
        // value that was only read. It also clamps: a stored row count of 12 shows as 10 in the
        // range 3 to 10, and the stored 12 stays as it is.
        const QSignalBlocker quiet(spin);
        spin->setValue(value);
    }
    {
        const QSignalBlocker quiet(ui.showMasterStatusCheckBox);
        ui.showMasterStatusCheckBox->setCheckState(properties->isMasterStatusVisible() ? Qt::Checked : Qt::Unchecked);
    }

    // Kept in a member because the button that shows the image on disk uses it later. For
    // /shows/stage.png the label reads stage.png and its tool tip has the full path.
    m_shownImagePath = properties->getBackgroundImagePath();
    if (!m_shownImagePath.isEmpty()) {
        ui.backgroundImageNameDisplay->setText(QFileInfo(m_shownImagePath).fileName());
        ui.backgroundImageNameDisplay->setToolTip(m_shownImagePath);
    } else {
        ui.backgroundImageNameDisplay->setText(
            translated(QT_TRANSLATE_NOOP("OverridePropertiesWidget", "No background set")));
        ui.backgroundImageNameDisplay->setToolTip(QString());
        ui.backgroundImageShowButton->hide();
        ui.backgroundImageIssuesButton->hide();
    }
    ui.backgroundImageClearButton->setEnabled(!m_shownImagePath.isEmpty());

    // The handles come from the last time each picker was opened, so a picker still open follows
    // changes made elsewhere.
    OverridePanels::showColour(ui.backgroundColourButton, m_backgroundPicker, properties->getBackgroundColour());
    OverridePanels::showColour(ui.backgroundTextColourButton, m_textPicker, properties->getBackgroundTextColour());
    {
        // Choosing the segment here must not store the sort again as a new command.
        const QSignalBlocker quiet(ui.playlistSortEdit);
        ui.playlistSortEdit->setCurrentIndex(properties->getPlaylistSort());
    }
}

namespace {

// The value's type comes from the getter alone, so the argument converts to the stored type. The
// setter has its own parameter type A, which lets it take a value or a const reference whatever
// the getter returns.
template<class R, class A>
void pushOverrideProperty(qint32 objectId, const std::remove_cvref_t<R> &value,
                          R (Kiv::OverrideProperties::*getter)() const, void (Kiv::OverrideProperties::*setter)(A),
                          const char *text, bool mergeable)
{
    pushPropertyCommand<Kiv::OverrideProperties>(nullptr, quint32(objectId), value, getter, setter, translated(text),
                                                 mergeable);
}

} // namespace

// An empty field is one the user is still typing in, not a value, so it is skipped. The range 3 to
// 10 fits quint8.
void OverridePropertiesWidget::onRowCountChanged(int value)
{
    if (isBound() && !ui.rowEdit->cleanText().isEmpty())
        pushOverrideProperty(m_objectId, quint8(value), &Kiv::OverrideProperties::getRowCount,
                             &Kiv::OverrideProperties::setRowCount, "Set Override View Row Count", true);
}

void OverridePropertiesWidget::onColumnCountChanged(int value)
{
    if (isBound() && !ui.columnEdit->cleanText().isEmpty())
        pushOverrideProperty(m_objectId, quint8(value), &Kiv::OverrideProperties::getColumnCount,
                             &Kiv::OverrideProperties::setColumnCount, "Set Override View Column Count", true);
}

// Emptiness is judged by the text because 0 is a valid spacing.
void OverridePropertiesWidget::onGridSpacingChanged(int value)
{
    if (isBound() && !ui.gridSpacingEdit->cleanText().isEmpty())
        pushOverrideProperty(m_objectId, quint8(value), &Kiv::OverrideProperties::getGridSpacing,
                             &Kiv::OverrideProperties::setGridSpacing, "Set Override View Grid Spacing", true);
}

void OverridePropertiesWidget::onFontSizeChanged(int value)
{
    if (isBound() && !ui.fontSizeEdit->cleanText().isEmpty())
        pushOverrideProperty(m_objectId, quint32(value), &Kiv::OverrideProperties::getFontSize,
                             &Kiv::OverrideProperties::setFontSize, "Set Override View Font Size", true);
}

void OverridePropertiesWidget::onFooterFontSizeChanged(int value)
{
    if (isBound() && !ui.footerFontSizeEdit->cleanText().isEmpty())
        pushOverrideProperty(m_objectId, quint32(value), &Kiv::OverrideProperties::getFooterFontSize,
                             &Kiv::OverrideProperties::setFooterFontSize, "Set Override View Footer Font Size", true);
}

// Anything but Qt::Checked, a partly checked box included, is stored as hidden.
void OverridePropertiesWidget::onShowMasterStatusChanged(int state)
{
    pushOverrideProperty(m_objectId, state == Qt::Checked, &Kiv::OverrideProperties::isMasterStatusVisible,
                         &Kiv::OverrideProperties::setMasterStatusVisible, "Set Override View Master Status Visibility",
                         false);
}

// The segment index itself is stored: 0 for Alphabetical, 1 for User. Reordering the segments
// would change the meaning of saved projects.
void OverridePropertiesWidget::onPlaylistSortChanged(int index)
{
    pushOverrideProperty(m_objectId, qint32(index), &Kiv::OverrideProperties::getPlaylistSort,
                         &Kiv::OverrideProperties::setPlaylistSort, "Set Playlist Sort", false);
}

void OverridePropertiesWidget::browseBackgroundImage()
{
    const QString path = OverrideImageChooser::choose(this);
    // An empty path means nothing was chosen, and the present background stays; removing it is
    // left to clearBackgroundImage().
    if (path.isEmpty())
        return;
    // The unique_ptr deletes the command when precheck() refuses it; otherwise release() hands it
    // over to the undo controller.
    auto command = std::make_unique<SetOverrideBackgroundImagePathCommand>(path);
    if (command->precheck())
        UndoController::instance()->push(command.release());
}

void OverridePropertiesWidget::clearBackgroundImage()
{
    // An empty path is how "no background" is stored, and updateControls() tests for just that.
    auto command = std::make_unique<SetOverrideBackgroundImagePathCommand>(QString());
    if (command->precheck())
        UndoController::instance()->push(command.release());
}

// Both callbacks of the picker get the same setter. The handle is kept so that updateControls()
// can reach the picker while it is open.
void OverridePropertiesWidget::editBackgroundColour()
{
    const auto set = [this](const RGBData &colour) { setBackgroundColour(colour); };
    m_backgroundPicker = ColourPickerWidget::show(ui.backgroundColourButton, Qt::BottomEdge, set, set, false, false);
}

void OverridePropertiesWidget::editBackgroundTextColour()
{
    const auto set = [this](const RGBData &colour) { setBackgroundTextColour(colour); };
    m_textPicker = ColourPickerWidget::show(ui.backgroundTextColourButton, Qt::BottomEdge, set, set, false, false);
}

void OverridePropertiesWidget::setBackgroundColour(const RGBData &colour)
{
    // The binding is checked on each call, since deactivateProject() does not close the picker and
    // a colour may still arrive after it. A colour that is not complete is dropped, not stored.
    if (!isBound() || !colour.isComplete())
        return;
    pushOverrideProperty(m_objectId, colour.toArgb(), &Kiv::OverrideProperties::getBackgroundColour,
                         &Kiv::OverrideProperties::setBackgroundColour, "Set Override View Background Colour", true);
}

void OverridePropertiesWidget::setBackgroundTextColour(const RGBData &colour)
{
    if (!isBound() || !colour.isComplete())
        return;
    // Passed as mergeable like the spin box edits, because a picker can report many colours during
    // one choice.
    pushOverrideProperty(m_objectId, colour.toArgb(), &Kiv::OverrideProperties::getBackgroundTextColour,
                         &Kiv::OverrideProperties::setBackgroundTextColour, "Set Override View Background Text Colour",
                         true);
}
