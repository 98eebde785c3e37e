/*
 * Implements the row editors for delay, intensity, media, timeline and trigger play actions. An
 * editor receives its action through setPlayAction(), and refresh() shows it without the field
 * reporting the change as user input. User input goes the other way: the editor clones the action,
 * changes the clone if the value differs, and pushes it as a command to the dialog's undo
 * controller. ValueOrTextWidget serves the timeline and trigger editors, which refer to their
 * target either by number or by name. Their shared base turns both forms into one pair, in which
 * the number -1 says that the name counts.
 */
#include "playlist_views/play_action_item_editors.h"

#include "media_library_views/object_folder_model.h"

#include "edit_commands/dialog/dialog_undo_controller.h"
#include "edit_commands/play_action_operations.h"
#include "kiv/play_action.h"
#include "talvik_widgets/input/natural_time_edit.h"
#include "talvik_widgets/input/searchable_combo_box.h"
#include "talvik_widgets/input/segmented_control.h"

#include <QAbstractItemView>
#include <QAbstractProxyModel>
#include <QComboBox>
#include <QCompleter>
#include <QCoreApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QSpacerItem>
#include <QSpinBox>
#include <QStackedWidget>

namespace {

// Takes the width the field leaves over, so the field stays at the left of the row. The layout it
// is added to becomes its owner.
QSpacerItem *trailingSpacer()
{
    return new QSpacerItem(0, 0, QSizePolicy::Expanding, QSizePolicy::Minimum);
}

// Creating the layout with the form as parent installs it there at once. The size is only a
// starting size, not a limit.
QHBoxLayout *formLayout(QWidget *form, const char *formName, QSize size)
{
    form->setObjectName(QString::fromLatin1(formName));
    form->resize(size);
    auto *layout = new QHBoxLayout(form);
    layout->setObjectName(QStringLiteral("hboxLayout"));
    return layout;
}

void retranslateForm(QWidget *form, const char *context)
{
    form->setWindowTitle(QCoreApplication::translate(context, "Form"));
}

} // namespace

// --- AbstractPlaylistItemEditor ---------------------------------------------

AbstractPlaylistItemEditor::AbstractPlaylistItemEditor(QWidget *parent) : QWidget(parent)
{
    // Tab reaches the fields themselves, in the order the row lays them
    // out; an editor that stood in the Tab order for its field (as a focus
    // proxy does) kept a stop of its own wherever the row had been, and Tab
    // jumped back to it.
    setFocusPolicy(Qt::NoFocus);
}

void AbstractPlaylistItemEditor::mousePressEvent(QMouseEvent *event)
{
    // A click beside the field still means the field.
    if (QWidget *field = editorField())
        field->setFocus(Qt::MouseFocusReason);
    // The base class leaves the press unaccepted, so it still travels on to the parent widget.
    QWidget::mousePressEvent(event);
}

// The action may be null. The fields are stored before refresh() because the subclasses read the
// action back through playAction().
void AbstractPlaylistItemEditor::setPlayAction(qint32 playlistId, quint32 section, quint64 position,
                                               std::shared_ptr<Kiv::PlayAction> action)
{
    m_playlistId = playlistId;
    m_section = section;
    m_position = position;
    m_action = std::move(action);
    refresh();
}

// Gives the caller its own clone to change, or null when there is no action or it is of another
// kind. Callers treat null as nothing to commit.
template<class T>
std::unique_ptr<T> AbstractPlaylistItemEditor::editableCopy() const
{
    if (!m_action)
        return nullptr;
    std::unique_ptr<Kiv::PlayAction> copy = m_action->clonePlayAction();
    if (!dynamic_cast<T *>(copy.get()))
        return nullptr;
    // Ownership is released only after the type test, so a clone of the wrong kind is still
    // deleted by copy.
    return std::unique_ptr<T>(static_cast<T *>(copy.release()));
}

// The command finds its target by section and position, so both must be those of the row being
// edited. Without a controller the edit is dropped. The number, clip and delay editors pass false
// for kindMayChange, the timeline and trigger editors true.
void AbstractPlaylistItemEditor::commitPlayAction(const Kiv::PlayAction &modified, bool kindMayChange)
{
    if (!m_controller)
        return;
    m_controller->push(std::make_unique<CommitEditedPlayActionsDCommand>(*m_controller, qint32(m_section), m_position,
                                                                         modified, kindMayChange));
}

// --- ValueOrTextWidget ------------------------------------------------------

ValueOrTextWidget::ValueOrTextWidget(QWidget *parent)
    : QWidget(parent),
      m_segments(new Talvik::SegmentedControl(this)),
      m_lineEdit(new QLineEdit(this)),
      m_spinBox(new QSpinBox(this)),
      m_valuePage(new QWidget(this)),
      m_blankPage(new QWidget(this)),
      m_stack(new QStackedWidget(this))
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // The segments are addressed by ValueMode and TextMode as indexes, so they must be added in
    // this order.
    m_segments->addSegment(tr("Value"));
    m_segments->addSegment(tr("Text"));

    auto *valueLayout = new QHBoxLayout(m_valuePage);
    valueLayout->setContentsMargins(0, 0, 0, 0);
    valueLayout->addWidget(m_spinBox);
    valueLayout->addItem(new QSpacerItem(0, 0, QSizePolicy::Expanding, QSizePolicy::Minimum));

    m_stack->addWidget(m_lineEdit);
    m_stack->addWidget(m_valuePage);
    m_stack->addWidget(m_blankPage);
    m_stack->setCurrentWidget(m_lineEdit);

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_segments);
    layout->addWidget(m_stack);

    // Two signals with separate jobs: a changed index only turns the page, while a click starts a
    // new, empty entry and reports it. This lets setValue() and setText() move the segment without
    // anything being reported.
    connect(m_segments, &Talvik::SegmentedControl::currentIndexChanged, this, &ValueOrTextWidget::onSegmentChanged);
    connect(m_segments, &Talvik::SegmentedControl::clicked, this, &ValueOrTextWidget::onSegmentClicked);
    connect(m_lineEdit, &QLineEdit::textChanged, this, &ValueOrTextWidget::textChanged);
    connect(m_spinBox, &QSpinBox::valueChanged, this, &ValueOrTextWidget::onSpinBoxChanged);
    // Tab normally moves the focus on, so it has to be caught before the line edit handles it.
    m_lineEdit->installEventFilter(this);
}

void ValueOrTextWidget::setValueLabel(const QString &text)
{
    m_segments->setSegmentText(ValueMode, text);
}

void ValueOrTextWidget::setTextLabel(const QString &text)
{
    m_segments->setSegmentText(TextMode, text);
}

void ValueOrTextWidget::setRange(int minimum, int maximum)
{
    // A new range can clamp the current value and emit valueChanged. Going from 0 to a range of 1
    // to 65535 moves the box to 1, which would pass for user input.
    const QSignalBlocker blocker(m_spinBox);
    m_spinBox->setRange(minimum, maximum);
}

// Shows a value without emitting valueChanged. The spin box clamps it, so with a range of 1 to
// 65535 a 0 is shown as 1.
void ValueOrTextWidget::setValue(int value)
{
    m_mode = ValueMode;
    m_segments->setCurrentIndex(ValueMode);
    {
        const QSignalBlocker blocker(m_spinBox);
        m_spinBox->setValue(value);
    }
    // Set directly, because an index that was already ValueMode need not report a change, and
    // another page could be in front.
    m_stack->setCurrentWidget(m_valuePage);
}

// The counterpart of setValue(): the mode, the segment and the page move together, and textChanged
// stays silent.
void ValueOrTextWidget::setText(const QString &text)
{
    m_mode = TextMode;
    m_segments->setCurrentIndex(TextMode);
    {
        const QSignalBlocker blocker(m_lineEdit);
        m_lineEdit->setText(text);
    }
    m_stack->setCurrentWidget(m_lineEdit);
}

void ValueOrTextWidget::setCompleter(QCompleter *completer)
{
    // A null completer leaves the field as it is. The placeholder is set only along with a
    // completer, since the hint would be untrue without one.
    if (!completer)
        return;
    m_lineEdit->setCompleter(completer);
    m_lineEdit->setPlaceholderText(tr("Press tab for suggestions..."));
}

void ValueOrTextWidget::changeEvent(QEvent *event)
{
    // A field without a completer has no placeholder and must not gain one through a change of
    // language.
    if (event->type() == QEvent::LanguageChange && m_lineEdit->completer())
        m_lineEdit->setPlaceholderText(tr("Press tab for suggestions..."));
    QWidget::changeEvent(event);
}

// Goes by the mode, not by the page in front. In NoMode the result is null, and a click beside the
// field then moves no focus.
QWidget *ValueOrTextWidget::currentField() const
{
    if (m_mode == TextMode)
        return m_lineEdit;
    if (m_mode == ValueMode)
        return m_spinBox;
    return nullptr;
}

// Selecting everything lets the first key typed replace the old entry. In NoMode nothing happens.
void ValueOrTextWidget::focusAndSelect()
{
    if (m_mode == TextMode) {
        m_lineEdit->setFocus(Qt::OtherFocusReason);
        m_lineEdit->selectAll();
    } else if (m_mode == ValueMode) {
        m_spinBox->setFocus(Qt::OtherFocusReason);
        m_spinBox->selectAll();
    }
}

void ValueOrTextWidget::onSegmentChanged(int index)
{
    switch (index) {
    case ValueMode: m_stack->setCurrentWidget(m_valuePage); break;
    case TextMode: m_stack->setCurrentWidget(m_lineEdit); break;
    case NoMode: m_stack->setCurrentWidget(m_blankPage); break;
    default: break;
    }
}

// Changing the mode discards the old entry. With the range 1 to 65535, a click on the value
// segment sets 0, which the box clamps to 1, and valueChanged(1) follows. A click on the text
// segment reports an empty text.
void ValueOrTextWidget::onSegmentClicked(int index)
{
    // A click on the segment already in use must not wipe what was entered.
    if (index == m_mode)
        return;
    m_mode = index;
    if (index == TextMode) {
        {
            const QSignalBlocker blocker(m_lineEdit);
            m_lineEdit->clear();
        }
        m_lineEdit->setFocus(Qt::OtherFocusReason);
        // Emitted by hand, because clear() ran with signals blocked and would emit nothing anyway
        // for a field that was already empty.
        emit textChanged(m_lineEdit->text());
    } else if (index == ValueMode) {
        {
            const QSignalBlocker blocker(m_spinBox);
            m_spinBox->setValue(0);
        }
        // The focus moves to the new field, so the user can type right after the click.
        m_spinBox->setFocus(Qt::OtherFocusReason);
        if (!m_spinBox->cleanText().isEmpty())
            emit valueChanged(m_spinBox->value());
    }
}

void ValueOrTextWidget::onSpinBoxChanged(int value)
{
    // Digits cleared while typing are no value yet.
    if (!m_spinBox->cleanText().isEmpty())
        emit valueChanged(value);
}

// Opens the whole suggestion list on Tab or a double click in an empty field that has a completer.
// In other cases the event takes its normal course, so Tab still leaves the field.
bool ValueOrTextWidget::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_lineEdit)
        return QWidget::eventFilter(watched, event);
    // The type is tested first, since the cast is valid only for key events.
    const bool tab = event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Tab;
    const bool doubleClick = event->type() == QEvent::MouseButtonDblClick;
    if (!tab && !doubleClick)
        return QWidget::eventFilter(watched, event);
    QCompleter *completer = m_lineEdit->completer();
    // Once there is text, Tab moves on and a double click selects a word as usual.
    if (!completer || !m_lineEdit->text().isEmpty())
        return QWidget::eventFilter(watched, event);
    // An empty prefix matches each entry. One left from earlier typing would still narrow the
    // list.
    completer->setCompletionPrefix(QString());
    // With nothing to suggest, Tab must not be swallowed, or the focus would be stuck in the
    // field.
    if (completer->completionCount() < 1)
        return QWidget::eventFilter(watched, event);
    completer->complete();
    // Stops the event here. Passed on, Tab would move the focus away from the list just opened.
    return true;
}

// --- Forms ------------------------------------------------------------------

void Ui::DelayPlaylistItemEditor::setupUi(QWidget *form)
{
    hboxLayout = formLayout(form, "DelayPlaylistItemEditor", QSize(250, 38));
    delayEdit = new Talvik::NaturalTimeEditWidget(form);
    delayEdit->setObjectName(QStringLiteral("delayEdit"));
    delayEdit->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    hboxLayout->addWidget(delayEdit);
    hboxLayout->addItem(trailingSpacer());
}

void Ui::DelayPlaylistItemEditor::retranslateUi(QWidget *form)
{
    retranslateForm(form, "DelayPlaylistItemEditor");
}

void Ui::IntensityPlaylistItemEditor::setupUi(QWidget *form)
{
    hboxLayout = formLayout(form, "IntensityPlaylistItemEditor", QSize(150, 38));
    intensityEdit = new QSpinBox(form);
    intensityEdit->setObjectName(QStringLiteral("intensityEdit"));
    // The same limits are checked again in refresh() and onValueChanged(), so a change here has to
    // be made there too.
    intensityEdit->setRange(0, 100);
    intensityEdit->setSuffix(QStringLiteral("%"));
    hboxLayout->addWidget(intensityEdit);
    hboxLayout->addItem(trailingSpacer());
}

void Ui::IntensityPlaylistItemEditor::retranslateUi(QWidget *form)
{
    retranslateForm(form, "IntensityPlaylistItemEditor");
}

void Ui::MediaPlaylistItemEditor::setupUi(QWidget *form)
{
    hboxLayout = formLayout(form, "MediaPlaylistItemEditor", QSize(150, 38));
    mediaClipEdit = new Talvik::SearchableComboBox(form);
    mediaClipEdit->setObjectName(QStringLiteral("mediaClipEdit"));
    hboxLayout->addWidget(mediaClipEdit);
    hboxLayout->addItem(trailingSpacer());
}

void Ui::MediaPlaylistItemEditor::retranslateUi(QWidget *form)
{
    retranslateForm(form, "MediaPlaylistItemEditor");
}

void Ui::TimelinePlaylistItemEditor::setupUi(QWidget *form)
{
    hboxLayout = formLayout(form, "TimelinePlaylistItemEditor", QSize(250, 38));
    actionEdit = new QComboBox(form);
    actionEdit->setObjectName(QStringLiteral("actionEdit"));
    actionEdit->hide();
    timelineEdit = new ValueOrTextWidget(form);
    timelineEdit->setObjectName(QStringLiteral("timelineEdit"));
    hboxLayout->addWidget(actionEdit);
    // No trailing spacer here: ValueOrTextWidget has one on its value page, and its line edit may
    // use the full width.
    hboxLayout->addWidget(timelineEdit);
}

void Ui::TimelinePlaylistItemEditor::retranslateUi(QWidget *form)
{
    retranslateForm(form, "TimelinePlaylistItemEditor");
}

void Ui::TriggerPlaylistItemEditor::setupUi(QWidget *form)
{
    hboxLayout = formLayout(form, "TriggerPlaylistItemEditor", QSize(250, 38));
    triggerEdit = new ValueOrTextWidget(form);
    triggerEdit->setObjectName(QStringLiteral("triggerEdit"));
    hboxLayout->addWidget(triggerEdit);
}

void Ui::TriggerPlaylistItemEditor::retranslateUi(QWidget *form)
{
    retranslateForm(form, "TriggerPlaylistItemEditor");
}

// --- DelayPlaylistItemEditor ------------------------------------------------

DelayPlaylistItemEditor::DelayPlaylistItemEditor(QWidget *parent) : TranslatableWidget(parent)
{
    // One undo step per finished edit: keystrokes only change the field.
    connect(ui.delayEdit, &QLineEdit::editingFinished, this, &DelayPlaylistItemEditor::commitDelay);
}

int DelayPlaylistItemEditor::playActionKind() const
{
    return Kiv::PlayAction::Delay;
}

QWidget *DelayPlaylistItemEditor::editorField() const
{
    return ui.delayEdit;
}

void DelayPlaylistItemEditor::focusEditor()
{
    ui.delayEdit->setFocus(Qt::OtherFocusReason);
    ui.delayEdit->selectAll();
}

// Shows 0 when there is no action or it is not a delay.
void DelayPlaylistItemEditor::refresh()
{
    const auto *delay = dynamic_cast<const Kiv::DelayPlayAction *>(playAction().get());
    const QSignalBlocker blocker(ui.delayEdit);
    ui.delayEdit->setTime(delay ? delay->getDelay() : 0);
}

// editingFinished comes on Enter and also when the focus leaves, whether or not anything was
// typed, so an unchanged time must not become an undo step.
void DelayPlaylistItemEditor::commitDelay()
{
    std::unique_ptr<Kiv::DelayPlayAction> copy = editableCopy<Kiv::DelayPlayAction>();
    if (!copy)
        return;
    // An emptied field is no delay, never the edit's "no time" marker.
    const int time =
        ui.delayEdit->text().trimmed().isEmpty() || ui.delayEdit->time() == Talvik::NaturalTimeEditWidget::noTime
            ? 0
            : ui.delayEdit->time();
    if (time == copy->getDelay()) {
        // Puts the stored time back in the field's own notation. If a delay of 0 is cleared, the
        // time counts as 0, nothing is committed, and the field shows 0 again instead of staying
        // empty.
        refresh();
        return;
    }
    copy->setDelay(time);
    commitPlayAction(*copy, false);
}

// --- IntensityPlaylistItemEditor --------------------------------------------

IntensityPlaylistItemEditor::IntensityPlaylistItemEditor(QWidget *parent) : TranslatableWidget(parent)
{
    // Unlike the delay, this commits on each change of value. With the spin box's default keyboard
    // tracking, typing 75 reports 7 first and then 75.
    connect(ui.intensityEdit, &QSpinBox::valueChanged, this, &IntensityPlaylistItemEditor::onValueChanged);
}

int IntensityPlaylistItemEditor::playActionKind() const
{
    return Kiv::PlayAction::Intensity;
}

QWidget *IntensityPlaylistItemEditor::editorField() const
{
    return ui.intensityEdit;
}

void IntensityPlaylistItemEditor::focusEditor()
{
    ui.intensityEdit->setFocus(Qt::OtherFocusReason);
    ui.intensityEdit->selectAll();
}

void IntensityPlaylistItemEditor::refresh()
{
    const auto *intensity = dynamic_cast<const Kiv::IntensityPlayAction *>(playAction().get());
    const quint32 level = intensity ? intensity->getLevel() : 0;
    const QSignalBlocker blocker(ui.intensityEdit);
    // The level is unsigned and may lie outside the field's range; 150 is shown as 0. The action
    // itself keeps its level until the user enters another value.
    ui.intensityEdit->setValue(level <= 100 ? int(level) : 0);
}

void IntensityPlaylistItemEditor::onValueChanged(int value)
{
    std::unique_ptr<Kiv::IntensityPlayAction> copy = editableCopy<Kiv::IntensityPlayAction>();
    // The bounds come before the unsigned comparison, so a negative number is never cast to a huge
    // level.
    if (!copy || value < 0 || value > 100 || copy->getLevel() == quint32(value))
        return;
    copy->setLevel(quint32(value));
    commitPlayAction(*copy, false);
}

// --- MediaPlaylistItemEditor ------------------------------------------------

MediaPlaylistItemEditor::MediaPlaylistItemEditor(QAbstractItemModel *clipModel, QWidget *parent)
    : TranslatableWidget(parent)
{
    Talvik::SearchableComboBox *edit = ui.mediaClipEdit;
    // A null model is allowed: the combo box keeps its own empty one and there is nothing to
    // watch.
    if (clipModel) {
        edit->setModel(clipModel);
        connect(clipModel, &QAbstractItemModel::rowsInserted, this, &MediaPlaylistItemEditor::onRowsInserted);
    }
    // Together with the Maximum size policy below, this makes the box as wide as its contents
    // need, at least about ten characters, and stops it from filling the row.
    edit->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    edit->setMinimumContentsLength(10);
    edit->setFocusPolicy(Qt::StrongFocus);
    edit->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Preferred);
    edit->setPopupShrinkWrapped(true);
    // activated comes only from a choice by the user. currentIndexChanged would also fire when the
    // model changes and could commit a clip nobody chose.
    connect(edit, &QComboBox::activated, this, &MediaPlaylistItemEditor::onActivated);
}

int MediaPlaylistItemEditor::playActionKind() const
{
    return Kiv::PlayAction::Media;
}

QWidget *MediaPlaylistItemEditor::editorField() const
{
    return ui.mediaClipEdit;
}

void MediaPlaylistItemEditor::focusEditor()
{
    ui.mediaClipEdit->setFocus(Qt::OtherFocusReason);
}

void MediaPlaylistItemEditor::refresh()
{
    const auto *media = dynamic_cast<const Kiv::MediaPlayAction *>(playAction().get());
    const quint32 clipId = media ? media->getMediaClipId() : Archive::noObjectId;
    const QSignalBlocker blocker(ui.mediaClipEdit);
    if (clipId == Archive::noObjectId) {
        // Index -1 leaves the box without a selection, which is how an action without a clip is
        // shown.
        ui.mediaClipEdit->setCurrentIndex(-1);
        return;
    }
    // The list may hold folders too, numbered apart from the clips: a
    // folder with the clip's id is not the clip.
    const QAbstractItemModel *clips = ui.mediaClipEdit->model();
    ui.mediaClipEdit->setCurrentIndex(clips ? ObjectFolderModel::rowOfMediaClip(*clips, clipId) : -1);
}

void MediaPlaylistItemEditor::onActivated(int index)
{
    std::unique_ptr<Kiv::MediaPlayAction> copy = editableCopy<Kiv::MediaPlayAction>();
    if (!copy || index < 0)
        return;
    const QAbstractItemModel *clips = ui.mediaClipEdit->model();
    // The index is built with the box's model column, so it points at the item the user saw. An
    // item that yields no clip id leaves the action unchanged.
    const std::optional<quint32> clipId =
        clips ? ObjectFolderModel::mediaClipIdAt(clips->index(index, ui.mediaClipEdit->modelColumn())) : std::nullopt;
    if (!clipId || *clipId == copy->getMediaClipId())
        return;
    copy->setMediaClipId(*clipId);
    commitPlayAction(*copy, false);
}

// The counts match only when the new rows are all there are. Rows 0 to 4 put into an empty model
// give 5 and 5, so the clip is selected; one more row later gives 6 against 1 and is ignored.
// Without this, the box could stay on its first entry although the action names another clip. Rows
// inserted below a parent do not count.
void MediaPlaylistItemEditor::onRowsInserted(const QModelIndex &parent, int first, int last)
{
    // A model filled after the editor was shown: select the action's clip.
    if (!parent.isValid() && ui.mediaClipEdit->count() == last - first + 1)
        refresh();
}

// --- Timeline and trigger editors -------------------------------------------

ReferencePlaylistItemEditorBase::ReferencePlaylistItemEditorBase(QWidget *parent) : AbstractPlaylistItemEditor(parent)
{
}

// Called from the subclass constructors, because the form with the edit widget does not exist yet
// when this base is constructed. Until then m_edit is null, which the other methods allow for.
void ReferencePlaylistItemEditorBase::setUpReference(ValueOrTextWidget *edit, QAbstractItemModel *proxyModel)
{
    m_edit = edit;
    labelSegments();
    // Has to come before the signals are connected, so that clamping the initial value cannot
    // reach commitReference(). It also means that neither 0 nor the marker -1 can be entered as a
    // number.
    edit->setRange(1, 65535);
    m_completer = new QCompleter(this);
    // QCompleter matches the edit role unless told otherwise; here the names as displayed are what
    // counts.
    m_completer->setCompletionRole(Qt::DisplayRole);
    m_completer->setCaseSensitivity(Qt::CaseInsensitive);
    // Suggestions come from the full list of the imported projects.
    auto *proxy = qobject_cast<QAbstractProxyModel *>(proxyModel);
    // A model that is no proxy, or a proxy without a source, is used as it stands.
    m_completer->setModel(proxy && proxy->sourceModel() ? proxy->sourceModel() : proxyModel);
    edit->setCompleter(m_completer);
    connect(edit, &ValueOrTextWidget::valueChanged, this, &ReferencePlaylistItemEditorBase::onValueChanged);
    connect(edit, &ValueOrTextWidget::textChanged, this, &ReferencePlaylistItemEditorBase::onTextChanged);
    connect(m_completer, qOverload<const QString &>(&QCompleter::activated), this,
            &ReferencePlaylistItemEditorBase::onTextChanged);
}

// Replaces the general labels of ValueOrTextWidget. It runs once at setup and again on each change
// of language, since tr() is evaluated only at the call.
void ReferencePlaylistItemEditorBase::labelSegments()
{
    if (!m_edit)
        return;
    m_edit->setValueLabel(tr("Number"));
    m_edit->setTextLabel(tr("Name"));
}

void ReferencePlaylistItemEditorBase::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        labelSegments();
    AbstractPlaylistItemEditor::changeEvent(event);
}

void ReferencePlaylistItemEditorBase::focusEditor()
{
    if (m_edit)
        m_edit->focusAndSelect();
}

QWidget *ReferencePlaylistItemEditorBase::editorField() const
{
    return m_edit ? m_edit->currentField() : nullptr;
}

// A number other than -1 wins, even if the action also holds a name. An id of 12 shows 12 on the
// number page; -1 shows the name as text. Without an action the field keeps its contents.
void ReferencePlaylistItemEditorBase::refresh()
{
    if (!m_edit || !playAction())
        return;
    // Blocks the combined widget itself, so neither of its two signals can come back as an edit.
    const QSignalBlocker blocker(m_edit);
    const qint32 number = storedNumber();
    if (number == -1)
        m_edit->setText(storedName());
    else
        m_edit->setValue(number);
}

// Number and name exclude each other: a number is committed with an empty name, and a text with -1
// in place of the number. An action therefore never keeps the other half of an earlier reference.
void ReferencePlaylistItemEditorBase::onValueChanged(int value)
{
    commitReference(value, QString());
}

void ReferencePlaylistItemEditorBase::onTextChanged(const QString &text)
{
    commitReference(-1, text);
}

TimelinePlaylistItemEditor::TimelinePlaylistItemEditor(QAbstractItemModel *timelineModel, QWidget *parent)
    : TranslatableWidget(parent)
{
    setUpReference(ui.timelineEdit, timelineModel);
}

int TimelinePlaylistItemEditor::playActionKind() const
{
    return Kiv::PlayAction::Timeline;
}

// -1 also stands for a missing action or one of another kind. storedName() is then empty, so the
// field shows an empty text.
qint32 TimelinePlaylistItemEditor::storedNumber() const
{
    const auto *timeline = dynamic_cast<const Kiv::TimelinePlayAction *>(playAction().get());
    return timeline ? qint32(timeline->getTimelineId()) : -1;
}

QString TimelinePlaylistItemEditor::storedName() const
{
    const auto *timeline = dynamic_cast<const Kiv::TimelinePlayAction *>(playAction().get());
    return timeline ? timeline->getName() : QString();
}

// Runs on each keystroke too, so typing "In" commits "I" and then "In". A name is stored with the
// id quint32(-1), which is 4294967295 and reads back as -1 in storedNumber().
void TimelinePlaylistItemEditor::commitReference(qint32 number, const QString &name)
{
    std::unique_ptr<Kiv::TimelinePlayAction> copy = editableCopy<Kiv::TimelinePlayAction>();
    // The completer's pick also reaches the field's text: one step for it.
    if (!copy || (copy->getTimelineId() == quint32(number) && copy->getName() == name))
        return;
    copy->setTimelineId(quint32(number));
    copy->setName(name);
    // Passes true where the delay, intensity and media editors pass false, as the reference may
    // change between number and name.
    commitPlayAction(*copy, true);
}

TriggerPlaylistItemEditor::TriggerPlaylistItemEditor(QAbstractItemModel *triggerModel, QWidget *parent)
    : TranslatableWidget(parent)
{
    setUpReference(ui.triggerEdit, triggerModel);
}

int TriggerPlaylistItemEditor::playActionKind() const
{
    return Kiv::PlayAction::Trigger;
}

// The cast back to signed turns the stored 4294967295 into -1, the mark refresh() tests for.
qint32 TriggerPlaylistItemEditor::storedNumber() const
{
    const auto *trigger = dynamic_cast<const Kiv::TriggerPlayAction *>(playAction().get());
    return trigger ? qint32(trigger->getTriggerId()) : -1;
}

QString TriggerPlaylistItemEditor::storedName() const
{
    const auto *trigger = dynamic_cast<const Kiv::TriggerPlayAction *>(playAction().get());
    return trigger ? trigger->getName() : QString();
}

// Works on the same pair as the timeline editor. Switching from number 7 to text arrives as -1
// with an empty name; it differs from the stored pair, so it is committed at once, before a name
// is typed.
void TriggerPlaylistItemEditor::commitReference(qint32 number, const QString &name)
{
    std::unique_ptr<Kiv::TriggerPlayAction> copy = editableCopy<Kiv::TriggerPlayAction>();
    // Both halves must match for the edit to count as unchanged: two names share the id -1, and
    // two numbers share the empty name.
    if (!copy || (copy->getTriggerId() == quint32(number) && copy->getName() == name))
        return;
    copy->setTriggerId(quint32(number));
    copy->setName(name);
    commitPlayAction(*copy, true);
}
