#pragma once

#include "application_framework/gui/app/access_follower.h"
#include "talvik_widgets/translatable_widget.h"
#include "shell_dialogs/preference_ids.h"

#include <QDialog>
#include <QPointer>

#include <functional>

class Preferences;
class QAction;
class QCheckBox;
class QComboBox;
class QFrame;
class QGridLayout;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTimeEdit;
class QVBoxLayout;

namespace Talvik {
class ActionCheckBox;
class SegmentedControl;
} // namespace Talvik

namespace Ui {

struct KivPreferencesWidget
{
    QVBoxLayout *verticalLayout = nullptr;
    QGridLayout *gridLayout = nullptr;
    QLabel *generalSectionLabel = nullptr;
    QLabel *languageLabel = nullptr;
    QComboBox *languageEdit = nullptr;
    QLabel *backupLabel = nullptr;
    QHBoxLayout *horizontalLayout = nullptr;
    QSpinBox *backupEdit = nullptr;
    QLabel *label = nullptr;
    QLineEdit *addressEdit = nullptr;
    QLabel *portLabel = nullptr;
    QHBoxLayout *horizontalLayout_2 = nullptr;
    QSpinBox *portEdit = nullptr;
    QLabel *controllerNumberLabel = nullptr;
    QHBoxLayout *horizontalLayout_4 = nullptr;
    QSpinBox *simultaneousSyncEdit = nullptr;
    QLabel *scheduleSectionLabel = nullptr;
    QLabel *weekStartLabel = nullptr;
    QHBoxLayout *horizontalLayout_3 = nullptr;
    QTimeEdit *scheduleStartTimeEdit = nullptr;
    QLabel *scheduleCreationLabel = nullptr;
    QHBoxLayout *horizontalLayout_6 = nullptr;
    Talvik::SegmentedControl *scheduleCreationEdit = nullptr;
    QLabel *syncSectionLabel = nullptr;
    QCheckBox *syncAtTimeEdit = nullptr;
    QLabel *syncTimeLabel = nullptr;
    QHBoxLayout *horizontalLayout_5 = nullptr;
    QTimeEdit *syncTimeEdit = nullptr;
    Talvik::ActionCheckBox *syncAtSendEdit = nullptr;
    QFrame *line = nullptr;
    QHBoxLayout *defaultsLayout = nullptr;
    QPushButton *restoreDefaultsButton = nullptr;
    QPushButton *closeButton = nullptr;

    void setupUi(QWidget *form);
    void retranslateUi(QWidget *form);
};

} // namespace Ui

// What the dialog edits: the application's preference table. The table lives
// with the application, above this library, so the dialog reaches it through
// these few operations (preferenceTableOf builds them from the table).
struct PreferenceTable
{
    Preferences *preferences = nullptr;
    // The checkable action of a boolean preference, or null.
    std::function<QAction *(quint32 id)> action;
    // Renames the actions in the current language.
    std::function<void()> retranslate;
    // Restores what the access level may change.
    std::function<void(int accessLevel)> restoreDefaults;
};

template<class Table>
PreferenceTable preferenceTableOf(Table &table)
{
    return PreferenceTable{&table, [&table](quint32 id) { return table.action(id); }, [&table] { table.retranslate(); },
                           [&table](int accessLevel) { table.restoreDefaults(accessLevel); }};
}

// The Preferences dialog: each field writes its preference as soon as the
// user finishes editing it; the access level decides which fields are open.
class KivPreferencesWidget : public Talvik::TranslatableWidget<QDialog, Ui::KivPreferencesWidget>,
                             public PreferenceIds,
                             public AccessFollower
{
    Q_OBJECT
public:
    KivPreferencesWidget(int accessLevel, PreferenceTable table, QWidget *parent = nullptr);
    ~KivPreferencesWidget() override;

    void retranslate() override;
    Ui::KivPreferencesWidget &form() { return ui; }

    // Shows every field's stored value.
    void loadValues();
    // The fields open to the level; a level that may not use the dialog
    // closes it.
    void followAccessLevel(int level) override;

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void gateFields();
    void setPreference(quint32 id, const QVariant &value);
    void bindSyncAtSend();
    void askRestoreDefaults();
    // Keeps a web server address the controllers can reach: empty (any
    // interface), an IP address or a host name; anything else is refused
    // with a message and the field shows the kept value again.
    void onAddressEdited();

    int m_accessLevel;
    PreferenceTable m_table;
    // The start-at-send action is shared with the sync dialog; what the
    // dialog closes for this user is opened again when it goes.
    QPointer<QAction> m_syncAtSendAction;
    bool m_syncAtSendWasEnabled = true;
};

// Opens the dialog modally over the parent and returns when it is closed.
void showPreferencesDialog(QWidget *parent, int accessLevel, const PreferenceTable &table);
