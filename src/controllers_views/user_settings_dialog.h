#pragma once

#include "talvik_widgets/translatable_widget.h"
#include "ui_user_settings_dialog.h"

#include <QDialog>

class AbstractPasswordWidget;

// Creates a user (id -1) or edits one: name, access level and password.
// "Add" or "Update" pushes the matching command and closes, unless the
// password entries are refused.
class UserSettingsDialog : public Talvik::TranslatableWidget<QDialog, Ui::UserSettingsDialog>
{
    Q_OBJECT
public:
    // The first user of a location is always an Admin.
    UserSettingsDialog(qint32 userId, bool firstUser, QWidget *parent = nullptr);

    const Ui::UserSettingsDialog &form() const { return ui; }
    AbstractPasswordWidget *passwordWidget() const { return m_passwordWidget; }

    void apply();
    void retranslate() override;

private:
    int selectedLevel() const;
    void orderTabs();

    qint32 m_userId;
    bool m_existing = false;
    // Whether the edited user is the last Admin, who keeps that level.
    bool m_lastAdmin = false;
    AbstractPasswordWidget *m_passwordWidget = nullptr;
};
