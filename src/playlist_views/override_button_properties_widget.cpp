/*
 * Edits the background picture and the two colours of a set of playlists, held as bits by object
 * id. A change of selection or of the playlist array ends in updateControls, which reads the
 * playlists again and reduces them to one shown value per property. User edits go the other way,
 * as undoable commands over the whole selection, and leave the m_shown fields alone. The colour
 * setters compare against those fields, so updateControls must run after an edit for that
 * comparison to be current.
 */
#include "playlist_views/override_button_properties_widget.h"

#include "application_framework/gui/colour_popover/colour_picker_widget.h"
#include "edit_commands/playlist_commands.h"
#include "edit_commands/property_commands.h"
#include "kiv/playlist.h"
#include "os/file_manager.h"
#include "playlist_views/override_image_chooser.h"
#include "playlist_views/override_panel_support.h"
#include "talvik_core/archive/archive_api.h"
#include "talvik_core/archive/undo_controller.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QHelpEvent>
#include <QSignalBlocker>

#include <cstring>
#include <memory>

namespace {

// The context must match the one in the QT_TRANSLATE_NOOP calls: the macro only marks a literal
// for extraction, and the lookup happens here at run time.
QString translated(const char *text)
{
    return QCoreApplication::translate("OverrideButtonPropertiesWidget", text);
}

// Temperature and mask count too, so colours with equal red, green, blue and alpha can still
// differ.
bool sameBytes(const RGBData &a, const RGBData &b)
{
    return a.red == b.red && a.green == b.green && a.blue == b.blue && a.alpha == b.alpha &&
           a.temperature == b.temperature && a.mask == b.mask;
}

} // namespace

OverrideButtonPropertiesWidget::OverrideButtonPropertiesWidget(QWidget *parent) : TranslatableWidget(parent)
{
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

    // The path is read at the click, not when connecting, so the button follows the latest
    // updateControls.
    connect(ui.backgroundImageShowButton, &QToolButton::clicked, this,
            [this] { Os::revealInFileManager(m_shownImagePath); });
    connect(ui.backgroundImageIssuesButton, &QToolButton::clicked, this,
            [this] { OverridePanels::popUpToolTip(ui.backgroundImageIssuesButton); });
    connect(ui.backgroundImageBrowseButton, &QToolButton::clicked, this,
            &OverrideButtonPropertiesWidget::browseBackgroundImage);
    connect(ui.backgroundImageClearButton, &QToolButton::clicked, this,
            &OverrideButtonPropertiesWidget::clearBackgroundImage);
    connect(ui.backgroundColourButton, &Talvik::ColourButton::clicked, this,
            &OverrideButtonPropertiesWidget::editBackgroundColour);
    connect(ui.textColourButton, &Talvik::ColourButton::clicked, this, &OverrideButtonPropertiesWidget::editTextColour);

    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    // Each call links one pair, so the second widget of a call must be the first of the next to
    // keep the chain whole.
    setTabOrder(ui.backgroundImageBrowseButton, ui.backgroundImageClearButton);
    setTabOrder(ui.backgroundImageClearButton, ui.backgroundImageShowButton);
    setTabOrder(ui.backgroundImageShowButton, ui.backgroundImageIssuesButton);
    setTabOrder(ui.backgroundImageIssuesButton, ui.backgroundColourButton);
    setTabOrder(ui.backgroundColourButton, ui.textColourButton);
    updateControls();
}

void OverrideButtonPropertiesWidget::setPlaylists(const BitSet &selection)
{
    m_selection = selection;
    updateControls();
}

void OverrideButtonPropertiesWidget::setPlaylist(quint32 playlistId)
{
    // Playlist 7 gives make(8, 7), just large enough for its own bit. The no-object id is tested
    // first because adding 1 to 0xFFFFFFFF wraps to 0.
    m_selection = playlistId == Archive::noObjectId ? BitSet() : BitVector::make(playlistId + 1, playlistId);
    updateControls();
}

void OverrideButtonPropertiesWidget::clearPlaylists()
{
    m_selection.clear();
    updateControls();
}

void OverrideButtonPropertiesWidget::onPlaylistArrayChanged()
{
    updateControls();
}

void OverrideButtonPropertiesWidget::retranslate()
{
    ui.backgroundImageBrowseButton->setToolTip(
        translated(QT_TRANSLATE_NOOP("OverrideButtonPropertiesWidget", "Browse for background")));
    ui.backgroundImageClearButton->setToolTip(
        translated(QT_TRANSLATE_NOOP("OverrideButtonPropertiesWidget", "Clear background")));
    ui.backgroundImageShowButton->setToolTip(
        translated(QT_TRANSLATE_NOOP("OverrideButtonPropertiesWidget", "Show on disk")));
    ui.backgroundImageIssuesButton->setToolTip(
        translated(QT_TRANSLATE_NOOP("OverrideButtonPropertiesWidget", "Image is not found")));
}

void OverrideButtonPropertiesWidget::updateControls()
{
    // Reset first, so that an empty selection, or one whose ids no longer have a playlist, shows
    // as nothing set.
    m_shownImagePath.clear();
    m_shownBackgroundColour = 0;
    m_shownTextColour = 0;
    // A flag marks the first playlist, not an empty path, since that playlist may have no picture:
    // an empty path followed by a.png must stay empty, not become a.png.
    bool first = true;
    for (const std::size_t id : BitVector::SetBitRange(m_selection)) {
        const auto playlist = Archive::getConstObject<Kiv::Playlist>(quint32(id));
        if (!playlist)
            continue;
        if (first) {
            m_shownImagePath = playlist->getBackgroundImagePath();
            m_shownBackgroundColour = playlist->getBackgroundColour();
            m_shownTextColour = playlist->getTextColour();
            first = false;
            continue;
        }
        if (playlist->getBackgroundImagePath() != m_shownImagePath)
            m_shownImagePath.clear();
        // A cleared value cannot come back: for colours A, B, A the second playlist sets 0, and
        // the third differs from 0 and sets it again.
        if (playlist->getBackgroundColour() != m_shownBackgroundColour)
            m_shownBackgroundColour = 0;
        if (playlist->getTextColour() != m_shownTextColour)
            m_shownTextColour = 0;
    }

    if (!m_shownImagePath.isEmpty()) {
        // /media/lobby.png is shown as lobby.png, with the full path in the tooltip.
        ui.backgroundImageNameDisplay->setText(QFileInfo(m_shownImagePath).fileName());
        ui.backgroundImageNameDisplay->setToolTip(m_shownImagePath);
    } else {
        ui.backgroundImageNameDisplay->setText(
            translated(QT_TRANSLATE_NOOP("OverrideButtonPropertiesWidget", "No background set")));
        ui.backgroundImageNameDisplay->setToolTip(QString());
        ui.backgroundImageShowButton->hide();
        ui.backgroundImageIssuesButton->hide();
    }
    ui.backgroundImageClearButton->setEnabled(!m_shownImagePath.isEmpty());
    ui.backgroundImageBrowseButton->setEnabled(true);

    // 0 is passed when no playlist is selected as well as when their colours differ.
    OverridePanels::showColour(ui.backgroundColourButton, m_backgroundPicker, m_shownBackgroundColour);
    OverridePanels::showColour(ui.textColourButton, m_textPicker, m_shownTextColour);
}

void OverrideButtonPropertiesWidget::browseBackgroundImage()
{
    const QString path = OverrideImageChooser::choose(this);
    if (path.isEmpty())
        return;
    // Until release() the pointer owns the command, so one that precheck refuses is deleted here
    // and never reaches the undo controller.
    auto command = std::make_unique<SetPlaylistBackgroundImagePathCommand>(m_selection, path);
    if (command->precheck())
        UndoController::instance()->push(command.release());
}

void OverrideButtonPropertiesWidget::clearBackgroundImage()
{
    // Clearing is the same command with an empty path, so it undoes like any other change of
    // picture.
    auto command = std::make_unique<SetPlaylistBackgroundImagePathCommand>(m_selection, QString());
    if (command->precheck())
        UndoController::instance()->push(command.release());
}

void OverrideButtonPropertiesWidget::editBackgroundColour()
{
    // One function serves both picker callbacks. The handle is kept because updateControls passes
    // it to showColour along with the colour it has read.
    const auto set = [this](const RGBData &colour) { setBackgroundColour(colour); };
    m_backgroundPicker = ColourPickerWidget::show(ui.backgroundColourButton, Qt::BottomEdge, set, set, false, false);
}

void OverrideButtonPropertiesWidget::editTextColour()
{
    const auto set = [this](const RGBData &colour) { setTextColour(colour); };
    m_textPicker = ColourPickerWidget::show(ui.textColourButton, Qt::BottomEdge, set, set, false, false);
}

void OverrideButtonPropertiesWidget::setBackgroundColour(const RGBData &colour)
{
    // Drops a call that brings the colour already shown, such as an acceptance after the last move
    // has been read back, so it adds no edit without effect.
    if (sameBytes(colour, RGBData::fromArgb(m_shownBackgroundColour)))
        return;
    pushPropertyCommand<Kiv::Playlist>(
        nullptr, m_selection, colour.toArgb(), &Kiv::Playlist::getBackgroundColour, &Kiv::Playlist::setBackgroundColour,
        translated(QT_TRANSLATE_NOOP("OverrideButtonPropertiesWidget", "Set Playlist Background Colour")), true);
}

void OverrideButtonPropertiesWidget::setTextColour(const RGBData &colour)
{
    if (sameBytes(colour, RGBData::fromArgb(m_shownTextColour)))
        return;
    pushPropertyCommand<Kiv::Playlist>(
        nullptr, m_selection, colour.toArgb(), &Kiv::Playlist::getTextColour, &Kiv::Playlist::setTextColour,
        translated(QT_TRANSLATE_NOOP("OverrideButtonPropertiesWidget", "Set Playlist Text Colour")), true);
}
