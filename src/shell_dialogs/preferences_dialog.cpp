/*
 * Builds the preferences form, fills it from a PreferenceTable and writes each field back when its
 * edit ends, with no apply step. Values come in through loadValues(), which blocks signals so that
 * showing a value does not store it, and go out through setPreference() from the connections made
 * in the constructor. The start-at-send box works instead through a shared QAction, whose enabled
 * state the dialog borrows and gives back on destruction. The access level decides which fields
 * are enabled and what a restore of defaults covers. In the constructor, items and segments must
 * be added before the connections are made.
 */
#include "shell_dialogs/preferences_dialog.h"

#include "application_framework/gui/style/tamsel_style.h"
#include "application_framework/settings/preferences.h"
#include "shell_dialogs/shell_dialogs_resources.h"
#include "talvik_core/core/prompt.h"
#include "talvik_widgets/action_check_box.h"
#include "talvik_widgets/input/segmented_control.h"
#include "talvik_widgets/kit_resources.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QHostAddress>
#include <QPushButton>
#include <QRegularExpression>
#include <QShowEvent>
#include <QSignalBlocker>
#include <QSpacerItem>
#include <QSpinBox>
#include <QStyle>
#include <QTimeEdit>
#include <QVBoxLayout>

namespace {

// Access levels as gateFields() reads them: 0 and 255 open every gated field, 1 opens only the
// schedule fields and the restore button. With any other level the gated fields are all disabled,
// and followAccessLevel() closes the dialog.
constexpr int kAdmin = 0;
constexpr int kSchedule = 1;
constexpr int kNobody = 255;

// One entry of the language box. The text is what the user sees; the code travels as the item's
// user data and is what the Language preference stores, so changing a code orphans values already
// saved under it.
struct LanguageChoice
{
    const char *icon;
    // Read with QString::fromUtf8, so the narrow literals must be compiled to UTF-8 or the
    // non-Latin names come out garbled.
    const char *text;
    const char *code;
};

// The names stay in their own language so that a user can find theirs
// whatever the interface shows.
constexpr LanguageChoice kLanguages[] = {
    {"talvik:talvik_widgets/icons/en.png", "English", ""},
    {"talvik:talvik_widgets/icons/fr.png", "Fran\u00e7ais", "fr-FR"},
    {"talvik:talvik_widgets/icons/jp.png", "\u65e5\u672c\u8a9e", "ja-JP"},
    {"talvik:talvik_widgets/icons/cn.png", "\u4e2d\u6587", "zh-CN"},
};

// An IP address (4 or 6) or a host name as DNS allows it: labels of letters,
// digits and hyphens, not starting or ending with a hyphen.
bool isReachableAddress(const QString &address)
{
    // Qt's own parser settles numeric addresses first, IPv6 included, which the host name pattern
    // below would refuse for its colons.
    if (QHostAddress().setAddress(address))
        return true;
    // The lookahead caps the whole name at 253 characters. A label is one character, or a first
    // and a last one with up to 61 between, so 63 at most. One trailing dot is allowed. Being
    // static, the pattern is compiled once.
    static const QRegularExpression hostName(
        QStringLiteral("^(?=.{1,253}$)([A-Za-z0-9]([A-Za-z0-9-]{0,61}[A-Za-z0-9])?)(\\.[A-Za-z0-9]([A-Za-z0-9-]{0,61}"
                       "[A-Za-z0-9])?)*\\.?$"));
    // All digits and dots is a mistyped IPv4 address, not a host name.
    static const QRegularExpression numbers(QStringLiteral("^[0-9.]+$"));
    return hostName.match(address).hasMatch() && !numbers.match(address).hasMatch();
}

// Puts a right-aligned label in column 0, beside its field in column 1. It has no text yet:
// retranslateUi() supplies it, so a language change needs no rebuilding.
QLabel *addLabel(QWidget *form, QGridLayout *grid, int row, const char *name)
{
    auto *label = new QLabel(form);
    label->setObjectName(QLatin1String(name));
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    grid->addWidget(label, row, 0);
    return label;
}

// A heading spans both grid columns, so a long one does not widen the label column.
QLabel *addSection(QWidget *form, QGridLayout *grid, int row, const char *name)
{
    auto *label = new QLabel(form);
    label->setObjectName(QLatin1String(name));
    grid->addWidget(label, row, 0, 1, 2);
    return label;
}

// A field followed by a spacer, so that it keeps its own width.
QHBoxLayout *addPacked(QGridLayout *grid, int row, const char *layoutName, QWidget *field)
{
    // Created without a parent: addLayout() below hands it to the grid, which then owns it. The
    // field itself stays a child of the form.
    auto *layout = new QHBoxLayout;
    layout->setObjectName(QLatin1String(layoutName));
    layout->addWidget(field);
    // The expanding spacer absorbs the spare width of column 1, which would otherwise stretch the
    // field.
    layout->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    grid->addLayout(layout, row, 1);
    return layout;
}

// The range also bounds what loadValues() can show: QSpinBox clamps a stored number outside it, so
// a stored port of 0 appears as 1.
QSpinBox *makeSpinBox(QWidget *form, const char *name, int minimum, int maximum)
{
    auto *spinBox = new QSpinBox(form);
    spinBox->setObjectName(QLatin1String(name));
    spinBox->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    spinBox->setRange(minimum, maximum);
    return spinBox;
}

} // namespace

// ---- form ----

void Ui::KivPreferencesWidget::setupUi(QWidget *form)
{
    // Widgets are created in row order, and Qt's default tab order follows creation. Moving a
    // block therefore changes keyboard navigation as well as reading order.
    form->setObjectName(QStringLiteral("KivPreferencesWidget"));
    verticalLayout = new QVBoxLayout(form);
    verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
    // Has no parent until verticalLayout adopts it near the end; the widgets added to it meanwhile
    // already belong to the form.
    gridLayout = new QGridLayout;
    gridLayout->setObjectName(QStringLiteral("gridLayout"));

    generalSectionLabel = addSection(form, gridLayout, 0, "generalSectionLabel");

    languageLabel = addLabel(form, gridLayout, 1, "languageLabel");
    languageEdit = new QComboBox(form);
    languageEdit->setObjectName(QStringLiteral("languageEdit"));
    languageEdit->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    gridLayout->addWidget(languageEdit, 1, 1);

    backupLabel = addLabel(form, gridLayout, 2, "backupLabel");
    // Zero backups is a real choice: the user keeps none.
    backupEdit = makeSpinBox(form, "backupEdit", 0, 99);
    horizontalLayout = addPacked(gridLayout, 2, "horizontalLayout", backupEdit);

    label = addLabel(form, gridLayout, 3, "label");
    addressEdit = new QLineEdit(form);
    addressEdit->setObjectName(QStringLiteral("addressEdit"));
    gridLayout->addWidget(addressEdit, 3, 1);

    portLabel = addLabel(form, gridLayout, 4, "portLabel");
    // Port 0 would let the system pick a port the controllers are never told
    // about, and no sync could reach the web server.
    portEdit = makeSpinBox(form, "portEdit", 1, 65535);
    horizontalLayout_2 = addPacked(gridLayout, 4, "horizontalLayout_2", portEdit);

    controllerNumberLabel = addLabel(form, gridLayout, 5, "controllerNumberLabel");
    // The web server needs at least one worker and a sync at least one
    // controller at a time, or nothing is ever sent.
    simultaneousSyncEdit = makeSpinBox(form, "simultaneousSyncEdit", 1, 99);
    // Replaces the Preferred policy from makeSpinBox(): with Minimum, the size hint is the least
    // width the layout may give this field.
    simultaneousSyncEdit->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Fixed);
    horizontalLayout_4 = addPacked(gridLayout, 5, "horizontalLayout_4", simultaneousSyncEdit);

    scheduleSectionLabel = addSection(form, gridLayout, 6, "scheduleSectionLabel");

    weekStartLabel = addLabel(form, gridLayout, 7, "weekStartLabel");
    scheduleStartTimeEdit = new QTimeEdit(form);
    scheduleStartTimeEdit->setObjectName(QStringLiteral("scheduleStartTimeEdit"));
    horizontalLayout_3 = addPacked(gridLayout, 7, "horizontalLayout_3", scheduleStartTimeEdit);

    scheduleCreationLabel = addLabel(form, gridLayout, 8, "scheduleCreationLabel");
    scheduleCreationEdit = new Talvik::SegmentedControl(form);
    scheduleCreationEdit->setObjectName(QStringLiteral("scheduleCreationEdit"));
    horizontalLayout_6 = addPacked(gridLayout, 8, "horizontalLayout_6", scheduleCreationEdit);

    syncSectionLabel = addSection(form, gridLayout, 9, "syncSectionLabel");

    syncAtTimeEdit = new QCheckBox(form);
    syncAtTimeEdit->setObjectName(QStringLiteral("syncAtTimeEdit"));
    // A check box carries its own text, so it spans both columns and needs no label or buddy.
    gridLayout->addWidget(syncAtTimeEdit, 10, 0, 1, 2);

    syncTimeLabel = addLabel(form, gridLayout, 11, "syncTimeLabel");
    syncTimeEdit = new QTimeEdit(form);
    syncTimeEdit->setObjectName(QStringLiteral("syncTimeEdit"));
    horizontalLayout_5 = addPacked(gridLayout, 11, "horizontalLayout_5", syncTimeEdit);

    syncAtSendEdit = new Talvik::ActionCheckBox(form);
    syncAtSendEdit->setObjectName(QStringLiteral("syncAtSendEdit"));
    gridLayout->addWidget(syncAtSendEdit, 12, 0, 1, 2);

    // Each label's access key reaches the field it names.
    languageLabel->setBuddy(languageEdit);
    backupLabel->setBuddy(backupEdit);
    label->setBuddy(addressEdit);
    portLabel->setBuddy(portEdit);
    controllerNumberLabel->setBuddy(simultaneousSyncEdit);
    weekStartLabel->setBuddy(scheduleStartTimeEdit);
    scheduleCreationLabel->setBuddy(scheduleCreationEdit);
    syncTimeLabel->setBuddy(syncTimeEdit);

    verticalLayout->addLayout(gridLayout);
    // Takes up spare height, keeping the rows together at the top and the line and buttons at the
    // bottom.
    verticalLayout->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding));

    line = new QFrame(form);
    line->setObjectName(QStringLiteral("line"));
    line->setMinimumWidth(10);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    verticalLayout->addWidget(line);

    defaultsLayout = new QHBoxLayout;
    defaultsLayout->setObjectName(QStringLiteral("defaultsLayout"));
    restoreDefaultsButton = new QPushButton(form);
    restoreDefaultsButton->setObjectName(QStringLiteral("restoreDefaultsButton"));
    restoreDefaultsButton->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    defaultsLayout->addWidget(restoreDefaultsButton);
    defaultsLayout->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    // Changes apply at once; Close only ends the dialog.
    closeButton = new QPushButton(form);
    closeButton->setObjectName(QStringLiteral("closeButton"));
    defaultsLayout->addWidget(closeButton);
    verticalLayout->addLayout(defaultsLayout);
}

// The first argument is the translation context and part of the lookup key: change it or a source
// text and existing translations no longer match. The segment texts, the start-at-send text and
// the dialog's own title are set elsewhere, by retranslate() and the bound action.
void Ui::KivPreferencesWidget::retranslateUi(QWidget *form)
{
    form->setWindowTitle(QCoreApplication::translate("KivPreferencesWidget", "Form"));
    generalSectionLabel->setText(QCoreApplication::translate("KivPreferencesWidget", "General"));
    languageLabel->setText(QCoreApplication::translate("KivPreferencesWidget", "Language"));
    backupLabel->setText(QCoreApplication::translate("KivPreferencesWidget", "Number of backups to keep"));
    label->setText(QCoreApplication::translate("KivPreferencesWidget", "Web server address"));
    portLabel->setText(QCoreApplication::translate("KivPreferencesWidget", "Web server port"));
    controllerNumberLabel->setText(
        QCoreApplication::translate("KivPreferencesWidget", "Number of controllers\nto sync simultaneously"));
    scheduleSectionLabel->setText(QCoreApplication::translate("KivPreferencesWidget", "Schedule"));
    weekStartLabel->setText(QCoreApplication::translate("KivPreferencesWidget", "Week view start time"));
    scheduleCreationLabel->setText(QCoreApplication::translate("KivPreferencesWidget", "Schedule creation method"));
    syncSectionLabel->setText(QCoreApplication::translate("KivPreferencesWidget", "Controller Sync"));
    syncAtTimeEdit->setText(
        QCoreApplication::translate("KivPreferencesWidget", "Start new programming at specified time"));
    syncTimeLabel->setText(QCoreApplication::translate("KivPreferencesWidget", "Time to start new programming"));
    restoreDefaultsButton->setText(QCoreApplication::translate("KivPreferencesWidget", "Restore defaults"));
    // Qt's own word for the standard Close button, which its translations carry.
    closeButton->setText(QCoreApplication::translate("QPlatformTheme", "Close"));
}

// ---- dialog ----

KivPreferencesWidget::KivPreferencesWidget(int accessLevel, PreferenceTable table, QWidget *parent)
    : TranslatableWidget(parent,
                         Qt::Dialog | Qt::WindowTitleHint | Qt::CustomizeWindowHint | Qt::WindowCloseButtonHint),
      m_accessLevel(accessLevel),
      m_table(std::move(table))
{
    Talvik::initialiseKitResources();
    initialiseShellDialogsResources();

    // Adding the first item to an empty combo box makes it current and emits currentTextChanged.
    // As nothing is connected yet, filling the box cannot overwrite the stored language.
    for (const LanguageChoice &choice : kLanguages)
        ui.languageEdit->addItem(QIcon(QLatin1String(choice.icon)), QString::fromUtf8(choice.text),
                                 QString::fromLatin1(choice.code));

    // A copy of the style's shared heading font, so the new size stays within this dialog.
    QFont heading = Tamsel::TamselStyle::headingFont;
    heading.setPointSize(16);
    for (QLabel *section : {ui.generalSectionLabel, ui.scheduleSectionLabel, ui.syncSectionLabel})
        section->setFont(heading);
    QMargins sectionMargins = ui.scheduleSectionLabel->contentsMargins();
    sectionMargins.setTop(sectionMargins.top() + 10);
    ui.generalSectionLabel->setContentsMargins(sectionMargins);
    ui.scheduleSectionLabel->setContentsMargins(sectionMargins);

    // The segments are created empty and named by retranslate(). Their index is the stored value
    // of ScheduleCreateOnClick, 0 for a single click and 1 for a double click, so their order must
    // not change.
    ui.scheduleCreationEdit->addSegment(QString());
    ui.scheduleCreationEdit->addSegment(QString());
    bindSyncAtSend();
    ui.syncAtSendEdit->setTextFromAction(true);
    // Push buttons in a QDialog are auto-default, so without this Return in a field could press
    // this one and open the restore question.
    ui.restoreDefaultsButton->setAutoDefault(false);
    // Not the default button: Return in a field applies the field, it does
    // not close the dialog.
    ui.closeButton->setAutoDefault(false);
    connect(ui.closeButton, &QPushButton::clicked, this, &QDialog::accept);
    // The names in their own scripts, whole, whatever the style measures.
    ui.languageEdit->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    // A choice here rewords the whole interface: a wheel turned over the
    // dialog must not make it, nor take the focus to it.
    ui.languageEdit->setFocusPolicy(Qt::StrongFocus);
    // The focus policy only keeps the wheel from giving the box the focus; a combo box without
    // focus still changes its value on a wheel turn. eventFilter() stops that.
    ui.languageEdit->installEventFilter(this);

    // The enabled state must be read before gateFields() changes it, since the destructor puts
    // this value back. With no action there is nothing to gate or restore.
    m_syncAtSendAction = m_table.action ? m_table.action(SyncAtSend) : nullptr;
    if (m_syncAtSendAction)
        m_syncAtSendWasEnabled = m_syncAtSendAction->isEnabled();
    gateFields();

    // Stores the item's code, such as "fr-FR", and not the displayed name that the signal carries.
    connect(ui.languageEdit, &QComboBox::currentTextChanged, this,
            [this] { setPreference(Language, ui.languageEdit->currentData().toString()); });
    // editingFinished comes on Return or when the focus leaves, so typing 12 stores 12 once and
    // never the 1 on the way. The other spin boxes and the time fields work the same way.
    connect(ui.backupEdit, &QSpinBox::editingFinished, this,
            [this] { setPreference(NumBackupsToKeep, ui.backupEdit->value()); });
    connect(ui.addressEdit, &QLineEdit::editingFinished, this, &KivPreferencesWidget::onAddressEdited);
    connect(ui.portEdit, &QSpinBox::editingFinished, this,
            [this] { setPreference(WebServerPort, ui.portEdit->value()); });
    connect(ui.simultaneousSyncEdit, &QSpinBox::editingFinished, this,
            [this] { setPreference(SimultaneousSyncNum, ui.simultaneousSyncEdit->value()); });
    // Only the hour is stored, as a plain number: 4 am becomes 4, and loadValues() turns it back
    // into 04:00.
    connect(ui.scheduleStartTimeEdit, &QTimeEdit::editingFinished, this,
            [this] { setPreference(ScheduleColumnStart, unsigned(ui.scheduleStartTimeEdit->time().hour())); });
    connect(ui.scheduleCreationEdit, &Talvik::SegmentedControl::currentIndexChanged, this,
            [this](int index) { setPreference(ScheduleCreateOnClick, index); });
    connect(ui.syncAtTimeEdit, &QCheckBox::clicked, this, [this](bool checked) { setPreference(SyncAtTime, checked); });
    connect(ui.syncTimeEdit, &QTimeEdit::editingFinished, this,
            [this] { setPreference(SyncScheduleTime, ui.syncTimeEdit->time()); });
    connect(ui.restoreDefaultsButton, &QPushButton::clicked, this, &KivPreferencesWidget::askRestoreDefaults);

    // The outer layout gets no margins so that the separator line runs from edge to edge; the grid
    // and the button row carry their own instead.
    const int spacing = style()->pixelMetric(QStyle::PM_LayoutHorizontalSpacing);
    ui.verticalLayout->setContentsMargins(0, 0, 0, 0);
    ui.gridLayout->setContentsMargins(spacing, spacing, spacing, spacing);
    ui.defaultsLayout->setContentsMargins(spacing, 0, 0, spacing);
    // Only a starting size: the layout enforces its own minimum, so the dialog opens larger if its
    // contents need it.
    resize(200, 200);
}

// Derives two nested rights from the level: whoever has the general right also has the schedule
// right. Level 1 gives general false and schedule true, leaving the week start, the creation
// method and the restore button usable.
void KivPreferencesWidget::gateFields()
{
    const bool general = m_accessLevel == kAdmin || m_accessLevel == kNobody;
    const bool schedule = general || m_accessLevel == kSchedule;
    for (QWidget *field : std::initializer_list<QWidget *>{ui.languageEdit, ui.backupEdit, ui.addressEdit, ui.portEdit,
                                                           ui.simultaneousSyncEdit, ui.syncAtTimeEdit, ui.syncTimeEdit,
                                                           ui.syncAtSendEdit})
        field->setEnabled(general);
    // Disabling the check box alone would leave the shared action usable wherever else it is
    // shown.
    if (m_syncAtSendAction)
        m_syncAtSendAction->setEnabled(general);
    for (QWidget *field :
         std::initializer_list<QWidget *>{ui.scheduleStartTimeEdit, ui.scheduleCreationEdit, ui.scheduleCreationLabel})
        field->setEnabled(schedule);
    ui.restoreDefaultsButton->setEnabled(schedule);
}

// Applies a change of level while the dialog exists. The level is stored first because
// gateFields() and a later restore of defaults both read it.
void KivPreferencesWidget::followAccessLevel(int level)
{
    m_accessLevel = level;
    // The dialog is for the levels that edit the schedule.
    if (level != kAdmin && level != kNobody && level != kSchedule) {
        // Ends the exec() in showPreferencesDialog(), so the dialog is destroyed there and the
        // action's enabled state is given back.
        reject();
        return;
    }
    gateFields();
}

KivPreferencesWidget::~KivPreferencesWidget()
{
    // Hidden here, while this is still whole: a field with an edit still
    // pending finishes it when the dialog goes and writes the preference
    // through this widget, as Close would. Left to ~QDialog, that write would
    // run on a destroyed widget and the edit be lost.
    hide();
    // The QPointer is null if the action was destroyed before the dialog, and then there is
    // nothing to give back.
    if (m_syncAtSendAction)
        m_syncAtSendAction->setEnabled(m_syncAtSendWasEnabled);
}

// The dialog's direct writes to the table go through here. Without a preferences object the value
// is dropped, and the form still works.
void KivPreferencesWidget::setPreference(quint32 id, const QVariant &value)
{
    if (m_table.preferences)
        m_table.preferences->setValue(id, value);
}

// Called again from retranslate() after the actions are renamed, so that the box is bound to an
// action that already has its new text. Without an action it is bound to null.
void KivPreferencesWidget::bindSyncAtSend()
{
    ui.syncAtSendEdit->setAction(m_table.action ? m_table.action(SyncAtSend) : nullptr);
}

void KivPreferencesWidget::showEvent(QShowEvent *event)
{
    // Reloaded on every show, so values changed elsewhere while the dialog was hidden appear.
    loadValues();
    // The dialog opens on the first field the user may edit, not on the
    // language, where an arrow key would switch the whole interface. QDialog
    // gives the focus to what is chosen here when it shows.
    if (!event->spontaneous()) {
        // Tried in form order. At level 1 the first four are disabled, so the focus lands on the
        // week start time; if none is enabled, the choice is left to Qt.
        for (QWidget *field : std::initializer_list<QWidget *>{ui.backupEdit, ui.addressEdit, ui.portEdit,
                                                               ui.simultaneousSyncEdit, ui.scheduleStartTimeEdit}) {
            if (field->isEnabled()) {
                field->setFocus(Qt::TabFocusReason);
                break;
            }
        }
    }
    // QDialog's own handling places the dialog over its parent.
    TranslatableWidget::showEvent(event);
}

bool KivPreferencesWidget::eventFilter(QObject *watched, QEvent *event)
{
    // Returning true keeps the event from the combo box. Once the box has the focus the test fails
    // and the wheel works as usual.
    if (watched == ui.languageEdit && event->type() == QEvent::Wheel && !ui.languageEdit->hasFocus()) {
        // Left to the dialog, which has nothing to scroll.
        event->ignore();
        return true;
    }
    return TranslatableWidget::eventFilter(watched, event);
}

// Also called after a restore of defaults. Each field is filled under its own signal blocker, so
// its change handler does not write the value straight back. Without a preferences object the
// fields keep what they hold.
void KivPreferencesWidget::loadValues()
{
    if (!m_table.preferences)
        return;
    const Preferences &preferences = *m_table.preferences;
    const auto setNumber = [&preferences](QSpinBox *field, quint32 id) {
        const QSignalBlocker blocker(field);
        field->setValue(int(preferences.value(id).toUInt()));
    };
    setNumber(ui.backupEdit, NumBackupsToKeep);
    setNumber(ui.portEdit, WebServerPort);
    setNumber(ui.simultaneousSyncEdit, SimultaneousSyncNum);
    {
        const QSignalBlocker blocker(ui.addressEdit);
        ui.addressEdit->setText(preferences.value(WebServerAddress).toString());
    }
    {
        const QSignalBlocker blocker(ui.scheduleStartTimeEdit);
        // A stored hour above 23 makes an invalid QTime, which the time edit ignores, keeping the
        // time it already had.
        ui.scheduleStartTimeEdit->setTime(QTime(int(preferences.value(ScheduleColumnStart).toUInt()), 0, 0));
    }
    {
        // This control reports every index change through a connected signal, so without the
        // blocker loading would count as a user's choice.
        const QSignalBlocker blocker(ui.scheduleCreationEdit);
        ui.scheduleCreationEdit->setCurrentIndex(preferences.value(ScheduleCreateOnClick).toInt());
    }
    {
        const QSignalBlocker blocker(ui.syncAtTimeEdit);
        ui.syncAtTimeEdit->setChecked(preferences.value(SyncAtTime).toBool());
    }
    {
        const QSignalBlocker blocker(ui.syncAtSendEdit);
        ui.syncAtSendEdit->setChecked(preferences.value(SyncAtSend).toBool());
    }
    {
        const QSignalBlocker blocker(ui.syncTimeEdit);
        ui.syncTimeEdit->setTime(preferences.value(SyncScheduleTime).toTime());
    }
    {
        // Here an unblocked signal would store the language again merely because the dialog was
        // shown.
        const QSignalBlocker blocker(ui.languageEdit);
        int index = ui.languageEdit->findData(preferences.value(Language).toString(), Qt::UserRole,
                                              Qt::MatchExactly | Qt::MatchCaseSensitive);
        // A stored code that no item carries, such as "de-DE", gets this second lookup. If that
        // finds nothing either, the index stays -1 and the box shows no selection.
        if (index < 0)
            index = ui.languageEdit->findData(QString(), Qt::UserRole, Qt::MatchExactly | Qt::MatchCaseSensitive);
        ui.languageEdit->setCurrentIndex(index);
    }
}

// The order matters: the table renames its actions first, then the check box is bound again to
// take up the new text. The segments named here must already have been added by the constructor.
void KivPreferencesWidget::retranslate()
{
    setWindowTitle(tr("Preferences"));
    if (m_table.retranslate)
        m_table.retranslate();
    bindSyncAtSend();
    ui.scheduleCreationEdit->setSegmentText(0, tr("Single click"));
    ui.scheduleCreationEdit->setSegmentText(1, tr("Double click"));
    // The time fields are given the current default locale explicitly, so that their am and pm
    // texts follow the new language.
    ui.scheduleStartTimeEdit->setLocale(QLocale());
    // The format is itself translatable, so a language may use a 24-hour form. Untranslated, hour
    // 16 shows as "4 pm". The second argument is a hint for translators and part of the lookup
    // key.
    ui.scheduleStartTimeEdit->setDisplayFormat(tr("h a", "format: 4 am"));
    ui.syncTimeEdit->setLocale(QLocale());
    ui.syncTimeEdit->setDisplayFormat(QLocale().timeFormat(QLocale::ShortFormat));
}

// Runs when Return is pressed or the focus leaves. Surrounding spaces are dropped before the
// check, and an accepted address is shown as it is stored, without them.
void KivPreferencesWidget::onAddressEdited()
{
    const QString address = ui.addressEdit->text().trimmed();
    if (address.isEmpty() || isReachableAddress(address)) {
        if (ui.addressEdit->text() != address) {
            const QSignalBlocker blocker(ui.addressEdit);
            ui.addressEdit->setText(address);
        }
        setPreference(WebServerAddress, address);
        return;
    }
    // Read from the table, as the field already holds the refused text. Without a preferences
    // object the field is emptied.
    const QString kept = m_table.preferences ? m_table.preferences->value(WebServerAddress).toString() : QString();
    {
        // The message box takes the focus, which would finish the edit again.
        const QSignalBlocker blocker(ui.addressEdit);
        // Done before the message opens: should the edit finish again as the focus moves, the kept
        // text is checked and not the refused one, which would bring up the message a second time.
        ui.addressEdit->setText(kept);
    }
    Talvik::showError(tr("Preferences"), tr("\"%1\" is not a web server address.").arg(address),
                      tr("Enter an IP address such as 192.168.1.10 or a host name, or leave the field empty to use "
                         "every network interface."));
}

void KivPreferencesWidget::askRestoreDefaults()
{
    const Talvik::PromptButton answer =
        Talvik::ask(tr("Restore defaults"), tr("Restore accessible preferences to default settings?"),
                    Talvik::PromptButton::Ok | Talvik::PromptButton::Cancel, Talvik::PromptButton::Ok,
                    tr("This action can not be undone."));
    // Any answer but Ok, closing the question included, leaves the preferences untouched.
    if (answer != Talvik::PromptButton::Ok)
        return;
    // The level goes along so that the table resets only what this user may change.
    if (m_table.restoreDefaults)
        m_table.restoreDefaults(m_accessLevel);
    // The restore changes the table behind the form, so the fields must be read again or they
    // would show, and could write back, the old values.
    loadValues();
}

// The dialog lives on the stack and exec() blocks until it closes, so its destructor has finished
// any pending edit and restored the action before this returns. The functions in the table may
// hold references, as those from preferenceTableOf() do, so what they refer to must outlive this
// call.
void showPreferencesDialog(QWidget *parent, int accessLevel, const PreferenceTable &table)
{
    KivPreferencesWidget dialog(accessLevel, table, parent);
    dialog.exec();
}
