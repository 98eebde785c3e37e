/*
 * Presents the values shared by a set of selected panoramas in a form and turns the user's edits
 * into commands for the undo controller. A new selection, a change to a selected panorama or a
 * switch of read-only all end in the same refresh, which reads the panoramas from the archive,
 * works out the common values and writes them to the controls with signals blocked. Edits run the
 * other way: a handler checks that editing is allowed, builds a command over the selection and
 * pushes it if its precheck passes. The two directions share the selection and the common values
 * of the last refresh. While the form is hidden the refresh is only noted and runs on the next
 * show, so the common values can lag behind the archive until then.
 */
#include "panorama_views/panorama_properties_widget.h"

#include "application_framework/gui/colour_popover/colour_picker_widget.h"
#include "edit_commands/panorama_commands.h"
#include "edit_commands/panorama_size_commands.h"
#include "kiv/content_instance.h"
#include "kiv/view_states.h"
#include "os/file_manager.h"
#include "panorama_views/panorama_actions.h"
#include "panorama_views/panorama_preview_controls.h"
#include "talvik_core/archive/archive_api.h"
#include "talvik_core/archive/undo_controller.h"

#include <QAction>
#include <QFileInfo>
#include <QIcon>
#include <QLineEdit>
#include <QPointer>
#include <QRect>
#include <QSignalBlocker>
#include <QToolTip>

#include <memory>
#include <optional>

namespace {

// Each constructor assigns these, and a QPointer turns null by itself when its action is deleted.
// Users of the static getters must therefore expect null, as retranslate and refresh do before
// touching the crop action.
QPointer<QAction> s_cropToImageAction;
QPointer<QAction> s_cropToContentsAction;
QPointer<QAction> s_snapToGridAction;

// Blocks the signals of every control while the refresh sets them, so that
// showing a value never reads as the user's edit.
class BlockAll
{
public:
    explicit BlockAll(const QList<QWidget *> &widgets)
    {
        for (QWidget *widget : widgets)
            m_blockers.push_back(std::make_unique<QSignalBlocker>(widget));
    }

private:
    // A QSignalBlocker puts back the blocked state it found rather than simply unblocking. That
    // lets refreshSizes block the width and height boxes a second time inside refresh without
    // letting their signals through early.
    std::vector<std::unique_ptr<QSignalBlocker>> m_blockers;
};

// Here -1 means that the panoramas differ or that there are none; it cannot be a real entry
// because the boxes' ranges start at 1. Clearing empties only the text: value() goes on returning
// the last number, so a handler has to ask isCleared before it trusts value().
void showCommonValue(QSpinBox *box, int value)
{
    if (value == -1) {
        box->clear();
        return;
    }
    box->setValue(value);
    // A box cleared earlier keeps its empty text when the value happens to
    // be the one it held.
    if (box->cleanText().isEmpty()) {
        if (auto *edit = box->findChild<QLineEdit *>())
            edit->setText(QString::number(value));
    }
}

bool isCleared(const QSpinBox *box)
{
    return box->cleanText().isEmpty();
}

// Keeps an open picker in step with the archive, for example when an undo changes the colour
// beneath it. Without an open popover there is nothing to update.
void showInPicker(const Talvik::Popover::Handle &picker, const RGBData &colour)
{
    if (!picker.isOpen())
        return;
    if (auto *widget = qobject_cast<ColourPickerWidget *>(picker.contentWidget()))
        widget->setColour(colour);
}

// Temperature and mask count too: two colours with equal red, green, blue and alpha but another
// temperature are different, and setBackgroundColour then goes on to build a command.
bool sameColour(const RGBData &a, const RGBData &b)
{
    return a.red == b.red && a.green == b.green && a.blue == b.blue && a.alpha == b.alpha &&
           a.temperature == b.temperature && a.mask == b.mask;
}

} // namespace

PanoramaPropertiesWidget::PanoramaPropertiesWidget(QWidget *parent) : TranslatableWidget(parent)
{
    initialisePanoramaEditorIcons();
    // The ranges are set before any signal is connected. Raising the minimum to 1 moves a box that
    // starts at 0, and that change must not arrive as an edit.
    ui.gridSpacingEdit->setRange(1, 1000);
    ui.gridSubdivisionsEdit->setRange(1, 1000);

    const struct
    {
        QToolButton *button;
        const char *icon;
    } imageButtons[] = {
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

    // The items start without text and carry their mode number as data. Retranslate, refresh and
    // onModeActivated find modes through that data, so none of them relies on an item's position.
    for (int mode = 0; mode < 4; ++mode)
        ui.backgroundModeComboBox->addItem(QString(), mode);
    ui.backgroundModeComboBox->setEnabled(false);
    ui.backgroundModeLabel->setEnabled(false);

    auto *cropToImage = new QAction(this);
    cropToImage->setObjectName(QStringLiteral("cropToImageAction"));
    // Stays disabled until a refresh finds an image path that the whole selection shares.
    cropToImage->setEnabled(false);
    ui.cropToImageButton->setDefaultAction(cropToImage);
    s_cropToImageAction = cropToImage;
    // Cropping to the contents and snapping are the plan's: the button and
    // the box show the very actions the scenes enable, check and carry out,
    // so the pop-up, the plan's menu and the scene cannot disagree.
    QAction *cropToContents = PanoramaActions::cropToContents();
    ui.cropSizeButton->setDefaultAction(cropToContents);
    s_cropToContentsAction = cropToContents;
    QAction *snapToGrid = PanoramaActions::snapToGrid();
    ui.snapToGridEdit->setAction(snapToGrid);
    s_snapToGridAction = snapToGrid;

    connect(ui.nameEdit, &QLineEdit::editingFinished, this, &PanoramaPropertiesWidget::onNameEdited);
    // The button's default action is what it triggers; the crop itself is
    // the action's, so that a tool bar or menu does the same.
    connect(cropToImage, &QAction::triggered, this, &PanoramaPropertiesWidget::onCropToImage);
    connect(ui.backgroundImageBrowseButton, &QToolButton::clicked, this, &PanoramaPropertiesWidget::onBrowse);
    connect(ui.backgroundImageClearButton, &QToolButton::clicked, this, &PanoramaPropertiesWidget::onClear);
    connect(ui.backgroundImageShowButton, &QToolButton::clicked, this, &PanoramaPropertiesWidget::onShowImage);
    connect(ui.backgroundImageIssuesButton, &QToolButton::clicked, this, &PanoramaPropertiesWidget::onShowIssues);
    // The activated signal comes only from a choice by the user, never from setCurrentIndex, and
    // also when the current item is chosen again.
    connect(ui.backgroundModeComboBox, &QComboBox::activated, this, &PanoramaPropertiesWidget::onModeActivated);
    connect(ui.backgroundColourButton, &QPushButton::clicked, this, &PanoramaPropertiesWidget::editBackgroundColour);
    // Sizes wait for the end of editing or a step. Reacting to every change of value would resize
    // the panorama to 1, 19 and 192 on the way to a typed 1920.
    connect(ui.widthEdit, &QSpinBox::editingFinished, this, &PanoramaPropertiesWidget::onWidthEdited);
    connect(ui.widthEdit, &SteppedSpinBox::stepped, this, &PanoramaPropertiesWidget::onWidthEdited);
    connect(ui.heightEdit, &QSpinBox::editingFinished, this, &PanoramaPropertiesWidget::onHeightEdited);
    connect(ui.heightEdit, &SteppedSpinBox::stepped, this, &PanoramaPropertiesWidget::onHeightEdited);
    connect(ui.gridColourButton, &QPushButton::clicked, this, &PanoramaPropertiesWidget::editGridColour);
    connect(ui.gridSpacingEdit, &QSpinBox::valueChanged, this, &PanoramaPropertiesWidget::onGridSpacingEdited);
    // Needed beside valueChanged for boxes cleared because the values differ. If the box still
    // holds 10 behind its empty text and the user types 10, the value does not change and
    // valueChanged stays silent; finishing the edit still applies it.
    connect(ui.gridSpacingEdit, &QSpinBox::editingFinished, this,
            [this] { onGridSpacingEdited(ui.gridSpacingEdit->value()); });
    connect(ui.gridSubdivisionsEdit, &QSpinBox::valueChanged, this,
            &PanoramaPropertiesWidget::onGridSubdivisionsEdited);
    connect(ui.gridSubdivisionsEdit, &QSpinBox::editingFinished, this,
            [this] { onGridSubdivisionsEdited(ui.gridSubdivisionsEdit->value()); });
    connect(ui.showGridCheckbox, &QCheckBox::stateChanged, this,
            [this](int state) { onShowGridChanged(Qt::CheckState(state)); });

    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);

    QWidget *order[] = {ui.nameEdit,
                        ui.widthEdit,
                        ui.cropSizeButton,
                        ui.heightEdit,
                        ui.backgroundImageBrowseButton,
                        ui.backgroundImageClearButton,
                        ui.backgroundImageShowButton,
                        ui.backgroundImageIssuesButton,
                        ui.backgroundModeComboBox,
                        ui.backgroundColourButton,
                        ui.gridColourButton,
                        ui.gridSpacingEdit,
                        ui.gridSubdivisionsEdit,
                        ui.showGridCheckbox,
                        ui.snapToGridEdit};
    // Each call places the second widget right after the first, so the pairs must be linked from
    // front to back for the chain to hold.
    for (std::size_t i = 1; i < std::size(order); ++i)
        setTabOrder(order[i - 1], order[i]);

    // Nothing is selected yet; refresh enables the form once a panorama is.
    setEnabled(false);
}

// The body is the last point where this can be done: the members, such as the selection the
// handlers read, are destroyed after it, and the child widgets only later by the base class.
PanoramaPropertiesWidget::~PanoramaPropertiesWidget()
{
    // Closing the window moves the focus, and a focused edit reports its
    // editing finished to a widget that is half gone.
    for (QWidget *child : findChildren<QWidget *>())
        child->disconnect(this);
}

QAction *PanoramaPropertiesWidget::cropToImageAction()
{
    return s_cropToImageAction;
}

QAction *PanoramaPropertiesWidget::cropToContentsAction()
{
    return s_cropToContentsAction;
}

QAction *PanoramaPropertiesWidget::snapToGridAction()
{
    return s_snapToGridAction;
}

void PanoramaPropertiesWidget::retranslate()
{
    ui.backgroundImageBrowseButton->setToolTip(tr("Browse for background"));
    ui.backgroundImageClearButton->setToolTip(tr("Clear background"));
    ui.backgroundImageShowButton->setToolTip(tr("Show on disk"));
    ui.backgroundImageIssuesButton->setToolTip(tr("Image is not found"));
    // The position in this array is the mode number stored as item data, so mode 2 is worded
    // "Fill". The macro only marks the texts for translation; tr() looks them up in the loop, in
    // the language then in force.
    const char *modeTexts[] = {QT_TR_NOOP("Actual Size"), QT_TR_NOOP("Fit"), QT_TR_NOOP("Fill"), QT_TR_NOOP("Stretch")};
    for (int mode = 0; mode < 4; ++mode) {
        const int index = ui.backgroundModeComboBox->findData(mode);
        if (index >= 0)
            ui.backgroundModeComboBox->setItemText(index, tr(modeTexts[mode]));
    }
    if (s_cropToImageAction)
        s_cropToImageAction->setText(tr("Crop Size To Image"));
    // Has to come before the loop below, which copies the actions' texts to the buttons and would
    // otherwise pick up the previous language.
    PanoramaActions::retranslate();
    // The form words its buttons after they took their actions; a button
    // reads as the action it triggers.
    for (QToolButton *button : {ui.cropToImageButton, ui.cropSizeButton}) {
        if (QAction *action = button->defaultAction())
            button->setText(action->iconText());
    }
}

// A negative id leaves the set empty, which clears the values and disables the form.
void PanoramaPropertiesWidget::setPanorama(int panoramaId)
{
    // As wide as the panorama array holds, so that sets from here and from
    // the page compare alike in the commands.
    BitSet selection(50);
    if (panoramaId >= 0)
        BitVector::set(selection, quint32(panoramaId), true);
    setPanoramas(selection);
}

void PanoramaPropertiesWidget::setPanoramas(const BitSet &panoramaIds)
{
    m_selection = panoramaIds;
    refresh();
}

// Without a stored view state the selection stays as it is.
void PanoramaPropertiesWidget::activateProject()
{
    const Archive::ConstObjectPtr<Kiv::PanoramaViewState> state(
        Archive::getObject(Kiv::PanoramaViewState::arrayId, Kiv::PanoramaViewState::objectId));
    if (state)
        setPanorama(state->getCurrentTabId());
}

// Removed panoramas leave the selection here, since later commands are built over that set and the
// form is enabled by it. With 2 and 5 selected, removing 5 leaves 2 and refreshes; a change to
// panorama 7 alone does nothing. Added panoramas are ignored, as they cannot be selected yet.
void PanoramaPropertiesWidget::onPanoramaArrayChanged(const Archive::ArrayChange<Kiv::Panorama> &change)
{
    if (m_selection.none())
        return;
    bool affected = false;
    for (const auto &removed : change.removed()) {
        if (BitVector::test(m_selection, removed->getObjectId())) {
            BitVector::reset(m_selection, removed->getObjectId());
            affected = true;
        }
    }
    for (const auto &[before, after] : change.modified())
        affected = affected || BitVector::test(m_selection, after->getObjectId());
    if (affected)
        refresh();
}

// On a hidden form the controls keep their old state until the next show, but the flag counts at
// once because the editing handlers test it themselves.
void PanoramaPropertiesWidget::setReadOnly(bool readOnly)
{
    m_readOnly = readOnly;
    refresh();
}

void PanoramaPropertiesWidget::showEvent(QShowEvent *event)
{
    TranslatableWidget::showEvent(event);
    // The widget already counts as visible when the show event arrives, so this refresh is not put
    // off again.
    if (m_refreshPending)
        refresh();
}

int PanoramaPropertiesWidget::firstSelected() const
{
    const auto first = m_selection.find_first();
    return first == BitSet::npos ? -1 : int(first);
}

// Works in two stages: the loop reduces the selection to one value per property, then the rest
// writes those values to the controls and sets what may be edited.
void PanoramaPropertiesWidget::refresh()
{
    if (!isVisible()) {
        m_refreshPending = true;
        return;
    }
    const BlockAll blocked({ui.nameEdit, ui.widthEdit, ui.heightEdit, ui.backgroundModeComboBox,
                            ui.backgroundColourButton, ui.gridColourButton, ui.gridSpacingEdit, ui.gridSubdivisionsEdit,
                            ui.showGridCheckbox});

    // Start from "nothing in common", so that an empty selection, or one whose panoramas have all
    // gone, does not keep the values shown before.
    m_commonWidth = m_commonHeight = -1;
    m_commonImagePath.clear();
    m_commonBackgroundColour = 0;

    int count = 0;
    QString nameText;
    bool generatedName = false;
    qint32 scaleMode = 0;
    quint32 gridColour = 0;
    // Held in 64 bits so that no unsigned 32-bit grid value can equal the -1 marker while the
    // panoramas are compared.
    qint64 gridSpacing = -1;
    qint64 gridSubdivisions = -1;
    int gridVisibleCount = 0;
    bool anyImage = false;
    for (auto id = m_selection.find_first(); id != BitSet::npos; id = m_selection.find_next(id)) {
        const auto panorama = Archive::getConstObject<Kiv::Panorama>(quint32(id));
        // An id without an object is not counted either, so the grid test below compares against
        // the panoramas that were really read.
        if (!panorama)
            continue;
        const QSize size = panorama->getSize();
        anyImage = anyImage || !panorama->getBackgroundImagePath().isEmpty();
        gridVisibleCount += panorama->getGridVisible() ? 1 : 0;
        // The first panorama supplies every value and the later ones can only erase them. Widths
        // of 1920, 1920 and 1280 give 1920, 1920 and then -1; a fourth of 1280 differs from -1 and
        // leaves it there, so an erased value never comes back.
        if (count++ == 0) {
            generatedName = panorama->getUserName().isEmpty();
            nameText = generatedName ? getPanoramaDisplayName(qint32(id)) : panorama->getUserName();
            m_commonWidth = size.width();
            m_commonHeight = size.height();
            m_commonImagePath = panorama->getBackgroundImagePath();
            m_commonBackgroundColour = panorama->getBackgroundColour();
            scaleMode = panorama->getScaleMode();
            gridColour = panorama->getGridColour();
            gridSpacing = panorama->getGridSpacing();
            gridSubdivisions = panorama->getGridSubdivisions();
            continue;
        }
        if (panorama->getUserName() != nameText)
            nameText.clear();
        if (size.width() != m_commonWidth)
            m_commonWidth = -1;
        if (size.height() != m_commonHeight)
            m_commonHeight = -1;
        if (panorama->getBackgroundImagePath() != m_commonImagePath)
            m_commonImagePath.clear();
        if (panorama->getBackgroundColour() != m_commonBackgroundColour)
            m_commonBackgroundColour = 0;
        if (panorama->getScaleMode() != scaleMode)
            scaleMode = 0;
        if (panorama->getGridColour() != gridColour)
            gridColour = 0;
        if (qint64(panorama->getGridSpacing()) != gridSpacing)
            gridSpacing = -1;
        if (qint64(panorama->getGridSubdivisions()) != gridSubdivisions)
            gridSubdivisions = -1;
    }

    // A generated name is shown only as a placeholder. As real text it would be stored as the
    // user's own name as soon as the edit lost the focus.
    if (count == 1 && generatedName) {
        ui.nameEdit->clear();
        ui.nameEdit->setPlaceholderText(nameText);
    } else {
        ui.nameEdit->setText(nameText);
        ui.nameEdit->setPlaceholderText(QString());
    }

    refreshSizes();

    // True only for a path common to the selection. Panoramas with different images count as
    // having none here, which disables cropping, clearing and the mode.
    const bool hasImage = !m_commonImagePath.isEmpty();
    if (s_cropToImageAction)
        s_cropToImageAction->setEnabled(hasImage && !m_readOnly);
    if (hasImage) {
        ui.backgroundImageLabel->setText(QFileInfo(m_commonImagePath).fileName());
        ui.backgroundImageLabel->setToolTip(m_commonImagePath);
        // Revealing needs a file to point at; a missing one is the issue.
        const bool exists = QFileInfo::exists(m_commonImagePath);
        ui.backgroundImageShowButton->setVisible(exists);
        ui.backgroundImageIssuesButton->setVisible(!exists);
    } else {
        // Both cases lack a common path: the dash says that some panorama has an image, the text
        // that none has.
        ui.backgroundImageLabel->setText(anyImage ? QStringLiteral("-") : tr("No background set"));
        ui.backgroundImageLabel->setToolTip(QString());
        ui.backgroundImageShowButton->hide();
        ui.backgroundImageIssuesButton->hide();
    }
    ui.backgroundImageClearButton->setEnabled(hasImage && !m_readOnly);
    ui.backgroundModeLabel->setEnabled(hasImage);
    ui.backgroundModeComboBox->setEnabled(hasImage && !m_readOnly);
    ui.backgroundModeComboBox->setCurrentIndex(ui.backgroundModeComboBox->findData(scaleMode));

    const RGBData background = RGBData::fromArgb(m_commonBackgroundColour);
    ui.backgroundColourButton->setColour(background);
    showInPicker(m_backgroundPicker, background);
    const RGBData grid = RGBData::fromArgb(gridColour);
    ui.gridColourButton->setColour(grid);
    showInPicker(m_gridPicker, grid);

    // With the grid on in 2 of 3 panoramas the box is partly checked. Tristate is switched off
    // again once they agree, or the user's clicks would pass through the partial state too. The
    // test for a count above 0 keeps an empty selection from reading as checked, since 0 equals 0.
    const bool mixedGrid = gridVisibleCount > 0 && gridVisibleCount < count;
    ui.showGridCheckbox->setTristate(mixedGrid);
    ui.showGridCheckbox->setCheckState(mixedGrid                                ? Qt::PartiallyChecked
                                       : gridVisibleCount == count && count > 0 ? Qt::Checked
                                                                                : Qt::Unchecked);

    showCommonValue(ui.gridSpacingEdit, int(gridSpacing));
    showCommonValue(ui.gridSubdivisionsEdit, int(gridSubdivisions));

    // Text fields become read-only rather than disabled so that their values can still be selected
    // and copied. The buttons and check boxes have no such state and are disabled.
    ui.nameEdit->setReadOnly(m_readOnly);
    for (QSpinBox *box : {static_cast<QSpinBox *>(ui.widthEdit), static_cast<QSpinBox *>(ui.heightEdit),
                          ui.gridSpacingEdit, ui.gridSubdivisionsEdit})
        box->setReadOnly(m_readOnly);
    for (QWidget *control : QList<QWidget *>{ui.backgroundImageBrowseButton, ui.backgroundColourButton,
                                             ui.gridColourButton, ui.showGridCheckbox, ui.snapToGridEdit})
        control->setEnabled(!m_readOnly);

    setEnabled(m_selection.any());
    m_refreshPending = false;
}

// Also called on its own by the size handlers, to put the last common sizes back after a refused
// edit. The ranges come first because setValue clamps to them.
void PanoramaPropertiesWidget::refreshSizes()
{
    const QSignalBlocker width(ui.widthEdit);
    const QSignalBlocker height(ui.heightEdit);
    ui.widthEdit->setRange(1, maximumPanoramaDimension);
    ui.heightEdit->setRange(1, maximumPanoramaDimension);
    showCommonValue(ui.widthEdit, m_commonWidth);
    showCommonValue(ui.heightEdit, m_commonHeight);
}

// Takes ownership of the command. One that is no ArchiveCommand or fails its precheck is deleted
// on return and never reaches the undo controller; otherwise release() gives it up to the
// controller.
void PanoramaPropertiesWidget::pushCommand(QUndoCommand *command)
{
    std::unique_ptr<QUndoCommand> owned(command);
    auto *archiveCommand = dynamic_cast<ArchiveCommand *>(command);
    if (!archiveCommand || !archiveCommand->precheck())
        return;
    UndoController::instance()->push(owned.release());
}

// Does the same as pushCommand but reports whether the command was pushed, so that the caller can
// restore its box.
bool PanoramaPropertiesWidget::pushSizeCommand(QUndoCommand *command)
{
    std::unique_ptr<QUndoCommand> owned(command);
    auto *archiveCommand = dynamic_cast<ArchiveCommand *>(command);
    if (!archiveCommand || !archiveCommand->precheck())
        return false;
    UndoController::instance()->push(owned.release());
    return true;
}

void PanoramaPropertiesWidget::onNameEdited()
{
    if (m_readOnly || m_selection.none())
        return;
    const QString name = ui.nameEdit->text();
    // With several panoramas an empty field usually stands for differing names, and merely leaving
    // it must not wipe them all. For a single panorama an empty name is passed on.
    if (name.isEmpty() && m_selection.count() > 1)
        return;
    pushCommand(new SetPanoramaNameCommand(m_selection, name));
}

int PanoramaPropertiesWidget::sizeAtLeastContents(int value, bool width) const
{
    const int panoramaId = firstSelected();
    QRect bounds;
    for (Archive::ArrayHandle array = Archive::getArray(Kiv::PanoramaContentInstance::arrayId); array.next();) {
        const auto *instance = dynamic_cast<const Kiv::PanoramaContentInstance *>(array.current().object());
        if (!instance || instance->getPanoramaId() != panoramaId)
            continue;
        // Uniting with a null rectangle gives the other one, so the first instance sets the bounds
        // without stretching them to the origin. If the panorama has no contents the bounds stay
        // empty and the value is returned unchanged.
        bounds |= QRect(instance->getPosition(), QSize(instance->getWidth(), instance->getHeight()));
    }
    if (width)
        return value < bounds.width() ? bounds.right() + 1 : value;
    return value < bounds.height() ? bounds.bottom() + 1 : value;
}

void PanoramaPropertiesWidget::onWidthEdited()
{
    // An empty box still reports its last number; without the isCleared test, tabbing through it
    // would give that width to panoramas of differing widths.
    if (m_readOnly || m_selection.none() || isCleared(ui.widthEdit))
        return;
    const int width = sizeAtLeastContents(ui.widthEdit->value(), true);
    if (!pushSizeCommand(new SetPanoramaWidthCommand(m_selection, width)))
        refreshSizes();
}

void PanoramaPropertiesWidget::onHeightEdited()
{
    if (m_readOnly || m_selection.none() || isCleared(ui.heightEdit))
        return;
    const int height = sizeAtLeastContents(ui.heightEdit->value(), false);
    if (!pushSizeCommand(new SetPanoramaHeightCommand(m_selection, height)))
        refreshSizes();
}

void PanoramaPropertiesWidget::onCropToImage()
{
    if (m_readOnly || m_selection.none())
        return;
    pushCommand(new SetPanoramaToBackgroundSizeCommand(m_selection));
}

void PanoramaPropertiesWidget::onBrowse()
{
    // Calling an empty std::function throws, so without a chooser the button does nothing.
    if (m_readOnly || m_selection.none() || !m_chooseImage)
        return;
    const QString path = m_chooseImage(this);
    // An empty path means the user cancelled. It must not go into the command, because an empty
    // path is how onClear removes the image.
    if (path.isEmpty())
        return;
    pushCommand(new SetPanoramaBackgroundImagePathCommand(m_selection, path));
}

void PanoramaPropertiesWidget::onClear()
{
    // The common path also covers the selection test, as refresh leaves it empty when no panorama
    // is selected.
    if (m_readOnly || m_commonImagePath.isEmpty())
        return;
    pushCommand(new SetPanoramaBackgroundImagePathCommand(m_selection, QString()));
}

void PanoramaPropertiesWidget::onShowImage()
{
    // Tested again because the file may have gone since the refresh that showed the button.
    // Read-only users may do this too, as it changes no panorama.
    if (!m_commonImagePath.isEmpty() && QFileInfo::exists(m_commonImagePath))
        Os::revealInFileManager(m_commonImagePath);
}

void PanoramaPropertiesWidget::onShowIssues()
{
    QToolButton *button = ui.backgroundImageIssuesButton;
    // Shows the button's own tool tip on a click, so the wording set in retranslate serves both.
    QToolTip::showText(button->mapToGlobal(QPoint(0, 0)), button->toolTip(), button);
}

void PanoramaPropertiesWidget::onModeActivated(int index)
{
    if (m_readOnly || m_selection.none())
        return;
    pushCommand(new SetPanoramaBackgroundImageScaleModeCommand(m_selection,
                                                               ui.backgroundModeComboBox->itemData(index).toInt()));
}

void PanoramaPropertiesWidget::onGridSpacingEdited(int value)
{
    if (m_readOnly || m_selection.none() || isCleared(ui.gridSpacingEdit))
        return;
    pushCommand(new SetPanoramaGridSpacingCommand(m_selection, quint32(value)));
}

void PanoramaPropertiesWidget::onGridSubdivisionsEdited(int value)
{
    if (m_readOnly || m_selection.none() || isCleared(ui.gridSubdivisionsEdit))
        return;
    // The conversion to unsigned loses nothing, since the box's range starts at 1.
    pushCommand(new SetPanoramaGridSubdivisionsCommand(m_selection, quint32(value)));
}

void PanoramaPropertiesWidget::onShowGridChanged(Qt::CheckState state)
{
    if (m_readOnly || m_selection.none())
        return;
    // A click on a partly checked box moves it to checked, so a mixed selection first gets the
    // grid everywhere; the next click turns it off everywhere.
    pushCommand(new SetPanoramaGridVisibleCommand(m_selection, state == Qt::Checked));
}

void PanoramaPropertiesWidget::editBackgroundColour()
{
    if (m_readOnly)
        return;
    const auto set = [this](const RGBData &colour) { setBackgroundColour(colour); };
    // Both callbacks lead to setBackgroundColour, which repeats the read-only test because that
    // flag can change while the picker is open. The handle is kept so that refresh can reach the
    // open picker.
    m_backgroundPicker = ColourPickerWidget::show(ui.backgroundColourButton, Qt::BottomEdge, set, set, false, false);
}

void PanoramaPropertiesWidget::editGridColour()
{
    if (m_readOnly)
        return;
    const auto set = [this](const RGBData &colour) { setGridColour(colour); };
    m_gridPicker = ColourPickerWidget::show(ui.gridColourButton, Qt::BottomEdge, set, set, false, false);
}

void PanoramaPropertiesWidget::setBackgroundColour(const RGBData &colour)
{
    // Dropping the colour already shown keeps a picker that reports it again from building a
    // command.
    if (m_readOnly || m_selection.none() || sameColour(colour, RGBData::fromArgb(m_commonBackgroundColour)))
        return;
    pushCommand(new SetPanoramaBackgroundColourCommand(m_selection, colour.toArgb()));
}

void PanoramaPropertiesWidget::setGridColour(const RGBData &colour)
{
    // A colour whose mask lacks any of the AllSet bits is ignored, so only a complete one is
    // packed by toArgb. There is no comparison with the shown colour as for the background, since
    // refresh keeps the common grid colour only in a local variable.
    if (m_readOnly || m_selection.none() || (colour.mask & RGBData::AllSet) != RGBData::AllSet)
        return;
    pushCommand(new SetPanoramaGridColourCommand(m_selection, colour.toArgb()));
}
