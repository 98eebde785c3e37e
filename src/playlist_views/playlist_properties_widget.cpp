/*
 * Shows a playlist's properties in form controls and turns the user's changes into commands.
 * refresh copies the values from the dialog's working copy or the stored playlist into the
 * controls, and the controls' change signals lead to the handlers that push the edits.
 * m_refreshPending serves both directions: it remembers a refresh asked for while the widget was
 * hidden, which showEvent then makes up for, and through mayEdit it keeps the property handlers
 * quiet while refresh fills the controls. Neither setPlaylist nor setDialogUndoController
 * refreshes by itself, so the owner calls refresh after them.
 */
#include "playlist_views/playlist_properties_widget.h"

#include "edit_commands/dialog/dialog_undo_controller.h"
#include "edit_commands/play_action_operations.h"
#include "edit_commands/property_commands.h"
#include "kiv/playlist.h"
#include "playlist_views/playlist_editor.h"
#include "talvik_core/archive/archive_api.h"
#include "talvik_widgets/input/natural_time_edit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QLabel>

namespace {

// The label is made without text, which retranslateUi supplies. The form is the parent and so
// deletes it, as with the controls of the two helpers below.
QLabel *formLabel(QWidget *form, const char *name)
{
    auto *label = new QLabel(form);
    label->setObjectName(QString::fromLatin1(name));
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return label;
}

QComboBox *formComboBox(QWidget *form, const char *name)
{
    auto *box = new QComboBox(form);
    box->setObjectName(QString::fromLatin1(name));
    box->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // Together with the fixed size policy this makes the box as wide as its entries need, so its
    // width follows the translated texts.
    box->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    return box;
}

QCheckBox *formCheckBox(QWidget *form, const char *name)
{
    auto *box = new QCheckBox(form);
    box->setObjectName(QString::fromLatin1(name));
    return box;
}

// The position carries the meaning: entry i stands for priority i - 1, so "Below normal" is -1,
// "Normal" 0 and "Above normal" 1. The macro only marks the texts for extraction; tr() translates
// them where they are used, in the language of that moment.
const char *const priorityTexts[] = {
    QT_TRANSLATE_NOOP("PlaylistPropertiesWidget", "Below normal"),
    QT_TRANSLATE_NOOP("PlaylistPropertiesWidget", "Normal"),
    QT_TRANSLATE_NOOP("PlaylistPropertiesWidget", "Above normal"),
};

} // namespace

void Ui::PlaylistPropertiesWidget::setupUi(QWidget *form)
{
    form->setObjectName(QStringLiteral("PlaylistPropertiesWidget"));
    form->resize(163, 159);
    gridLayout = new QGridLayout(form);
    gridLayout->setObjectName(QStringLiteral("gridLayout"));
    priorityLabel = formLabel(form, "priorityLabel");
    priorityEdit = formComboBox(form, "priorityEdit");
    tagLabel = formLabel(form, "tagLabel");
    tagEdit = formComboBox(form, "tagEdit");
    // setItemText in retranslateUi changes only entries that exist, so four empty ones are made
    // here. An entry's position is the tag value itself, from 0 for blue to 3 for red, so the
    // order must not change.
    for (int i = 0; i < 4; ++i)
        tagEdit->addItem(QString());
    label = formLabel(form, "label");
    fadeEdit = new Talvik::NaturalTimeEditWidget(form);
    fadeEdit->setObjectName(QStringLiteral("fadeEdit"));
    hiddenEdit = formCheckBox(form, "hiddenEdit");
    startPlaylistEdit = formCheckBox(form, "startPlaylistEdit");
    endPlaylistEdit = formCheckBox(form, "endPlaylistEdit");
    gridLayout->addWidget(priorityLabel, 0, 0);
    gridLayout->addWidget(priorityEdit, 0, 1);
    gridLayout->addWidget(tagLabel, 1, 0);
    gridLayout->addWidget(tagEdit, 1, 1);
    gridLayout->addWidget(label, 2, 0);
    gridLayout->addWidget(fadeEdit, 2, 1);
    gridLayout->addWidget(hiddenEdit, 3, 0, 1, 2);
    gridLayout->addWidget(startPlaylistEdit, 4, 0, 1, 2);
    gridLayout->addWidget(endPlaylistEdit, 5, 0, 1, 2);
}

// This struct is no QObject and has no tr() of its own, so the texts are looked up under the
// context name given in the markers. The priority entries are not touched here; the widget's
// retranslate handles those.
void Ui::PlaylistPropertiesWidget::retranslateUi(QWidget *form)
{
    const auto translated = [](const char *text) {
        return QCoreApplication::translate("PlaylistPropertiesWidget", text);
    };
    form->setWindowTitle(translated(QT_TRANSLATE_NOOP("PlaylistPropertiesWidget", "Form")));
    priorityLabel->setText(translated(QT_TRANSLATE_NOOP("PlaylistPropertiesWidget", "Priority")));
    tagLabel->setText(translated(QT_TRANSLATE_NOOP("PlaylistPropertiesWidget", "Tag")));
    tagEdit->setItemText(0, translated(QT_TRANSLATE_NOOP("PlaylistPropertiesWidget", "Blue")));
    tagEdit->setItemText(1, translated(QT_TRANSLATE_NOOP("PlaylistPropertiesWidget", "Green")));
    tagEdit->setItemText(2, translated(QT_TRANSLATE_NOOP("PlaylistPropertiesWidget", "Yellow")));
    tagEdit->setItemText(3, translated(QT_TRANSLATE_NOOP("PlaylistPropertiesWidget", "Red")));
    label->setText(translated(QT_TRANSLATE_NOOP("PlaylistPropertiesWidget", "Fade")));
    hiddenEdit->setText(translated(QT_TRANSLATE_NOOP("PlaylistPropertiesWidget", "Hidden from override")));
    startPlaylistEdit->setText(translated(QT_TRANSLATE_NOOP("PlaylistPropertiesWidget", "Allow start actions")));
    endPlaylistEdit->setText(translated(QT_TRANSLATE_NOOP("PlaylistPropertiesWidget", "Allow end actions")));
}

PlaylistPropertiesWidget::PlaylistPropertiesWidget(QWidget *parent) : TranslatableWidget(parent)
{
    // Each entry carries its priority as user data, which refresh searches for and
    // onPriorityEdited reads back. The box is filled before the signals are connected, because
    // adding the first entry makes it current and would already call the handler.
    for (int i = 0; i < 3; ++i)
        ui.priorityEdit->addItem(tr(priorityTexts[i]), i - 1);

    connect(ui.priorityEdit, &QComboBox::currentTextChanged, this, &PlaylistPropertiesWidget::onPriorityEdited);
    connect(ui.tagEdit, &QComboBox::currentTextChanged, this, &PlaylistPropertiesWidget::onTagEdited);
    connect(ui.fadeEdit, &QLineEdit::textChanged, this, &PlaylistPropertiesWidget::onFadeEdited);
    connect(ui.hiddenEdit, &QCheckBox::stateChanged, this, &PlaylistPropertiesWidget::onHiddenEdited);
    connect(ui.startPlaylistEdit, &QCheckBox::stateChanged, this,
            [this](int state) { onSectionToggled(Kiv::Playlist::Start, Qt::CheckState(state)); });
    connect(ui.endPlaylistEdit, &QCheckBox::stateChanged, this,
            [this](int state) { onSectionToggled(Kiv::Playlist::End, Qt::CheckState(state)); });
}

void PlaylistPropertiesWidget::retranslate()
{
    // The priority texts are set in the constructor; a language change must
    // reach them too.
    for (int i = 0; i < 3 && i < ui.priorityEdit->count(); ++i)
        ui.priorityEdit->setItemText(i, tr(priorityTexts[i]));
}

void PlaylistPropertiesWidget::setDialogUndoController(DialogUndoController *controller)
{
    // Without this a change of controller would leave the widget refreshing on the former one's
    // signals as well. Passing null only drops the link, and the widget then works on the stored
    // playlist of m_playlistId.
    if (m_controllerConnection)
        disconnect(m_controllerConnection);
    m_controller = controller;
    if (m_controller)
        m_controllerConnection =
            connect(m_controller, &DialogUndoController::playlistChanged, this, &PlaylistPropertiesWidget::refresh);
}

void PlaylistPropertiesWidget::showEvent(QShowEvent *event)
{
    // Qt marks a widget visible before it delivers the show event, so the refresh below passes its
    // own visibility test.
    TranslatableWidget::showEvent(event);
    if (m_refreshPending)
        refresh();
}

void PlaylistPropertiesWidget::refresh()
{
    // Set before the visibility test, so that a hidden widget keeps it as a reminder for
    // showEvent. In a visible one it stays set until the controls are filled.
    m_refreshPending = true;
    if (!isVisible())
        return;
    Archive::ConstObjectPtr<Kiv::Playlist> playlist;
    // The controller's working copy goes before the stored playlist, even if an id is set as well.
    // With neither, the pointer stays null and the controls are blanked.
    if (m_controller)
        playlist = m_controller->getPlaylist();
    else if (m_playlistId != -1)
        playlist =
            Archive::ConstObjectPtr<Kiv::Playlist>(Archive::getObject(Kiv::Playlist::arrayId, quint32(m_playlistId)));

    if (playlist) {
        // findData returns -1 for a priority without an entry, which leaves the box blank and not
        // on a wrong value.
        ui.priorityEdit->setCurrentIndex(
            ui.priorityEdit->findData(int(playlist->getPriority()), Qt::UserRole, Qt::MatchExactly));
        const quint32 tag = playlist->getTag();
        // A tag of 4 or more has no entry and is shown as no selection. The comparison is
        // unsigned, so a very large tag cannot turn into a negative index first.
        ui.tagEdit->setCurrentIndex(tag < quint32(ui.tagEdit->count()) ? int(tag) : -1);
        ui.fadeEdit->setTime(playlist->getFade());
        ui.hiddenEdit->setChecked(playlist->isHidden());
        ui.startPlaylistEdit->setChecked(playlist->hasSection(Kiv::Playlist::Start));
        ui.endPlaylistEdit->setChecked(playlist->hasSection(Kiv::Playlist::End));
    } else {
        ui.priorityEdit->setCurrentIndex(-1);
        ui.tagEdit->setCurrentIndex(-1);
        // Emptying the field fires onFadeEdited, which reads an empty text as the default fade.
        // The pending flag keeps that from being written.
        ui.fadeEdit->clear();
        ui.hiddenEdit->setChecked(false);
        ui.startPlaylistEdit->setChecked(false);
        ui.endPlaylistEdit->setChecked(false);
    }
    // Cleared only after the last control is set; from here on a change in a control counts as the
    // user's edit.
    m_refreshPending = false;
}

bool PlaylistPropertiesWidget::mayEdit() const
{
    // The flag starts out true, so edits are also refused before the first refresh has filled the
    // controls. After that there must be a target, either a controller or an id.
    return !m_refreshPending && (m_controller || m_playlistId != -1);
}

void PlaylistPropertiesWidget::onPriorityEdited()
{
    // A blank box has no user data, and converting that would give 0, the value of normal
    // priority, so an index of -1 is turned away.
    if (!mayEdit() || ui.priorityEdit->currentIndex() < 0)
        return;
    const auto priority = qint8(ui.priorityEdit->currentData(Qt::UserRole).toInt());
    pushPropertyCommand<Kiv::Playlist>(m_controller, quint32(m_playlistId), priority, &Kiv::Playlist::getPriority,
                                       &Kiv::Playlist::setPriority, tr("Set playlist priority"), true);
}

void PlaylistPropertiesWidget::onTagEdited()
{
    // The index is sent as the tag, so -1 must not get through: cast to unsigned it would become
    // 4294967295.
    if (!mayEdit() || ui.tagEdit->currentIndex() < 0)
        return;
    pushPropertyCommand<Kiv::Playlist>(m_controller, quint32(m_playlistId), quint32(ui.tagEdit->currentIndex()),
                                       &Kiv::Playlist::getTag, &Kiv::Playlist::setTag, tr("Set playlist colour"), true);
}

void PlaylistPropertiesWidget::onFadeEdited()
{
    if (!mayEdit())
        return;
    // Trimmed first, so a field holding only spaces also counts as empty and gives 2000. Any other
    // text is parsed with the frame rate and twelve-hour setting of the field's own validator, so
    // both read it by the same settings.
    const QString text = ui.fadeEdit->text().trimmed();
    // The field's own time is left over from the last parse while the text
    // is emptied; an empty field stands for the default fade.
    const Talvik::NaturalTimeValidator *validator = ui.fadeEdit->naturalTimeValidator();
    const qint32 fade = text.isEmpty() ? defaultFade
                                       : Talvik::NaturalTimeValidator::parse(text, validator->frameRate(),
                                                                             validator->twelveHourInput());
    pushPropertyCommand<Kiv::Playlist>(m_controller, quint32(m_playlistId), fade, &Kiv::Playlist::getFade,
                                       &Kiv::Playlist::setFade, tr("Set playlist fade"), true);
}

void PlaylistPropertiesWidget::onHiddenEdited()
{
    if (!mayEdit())
        return;
    pushPropertyCommand<Kiv::Playlist>(m_controller, quint32(m_playlistId), ui.hiddenEdit->isChecked(),
                                       &Kiv::Playlist::isHidden, &Kiv::Playlist::setHidden,
                                       tr("Set playlist override visibility"), true);
}

void PlaylistPropertiesWidget::onSectionToggled(qint32 section, Qt::CheckState state)
{
    std::unique_ptr<AbstractOperation<Kiv::Playlist>> operation;
    if (state == Qt::Checked)
        operation = std::make_unique<AddPlaylistSectionOp>(section);
    else
        operation = std::make_unique<RemovePlaylistSectionOp>(section);
    runPlaylistOperation(m_controller, m_playlistId, std::move(operation));
}
