#pragma once

#include "application_framework/gui/app/access_follower.h"
#include "controllers_views/abstract_users_dialog.h"
#include "controllers_views/user_session.h"
#include "talvik_widgets/translatable_widget.h"
#include "ui_edit_users_dialog.h"

class UserModel;

// The users of the open location, behind "Security...": listed, created,
// edited and deleted, each change an undoable command. Who may do what is
// the logged-in user's now: asked at every step, and the buttons gated
// again when the level changes (a change to one's own account included).
class EditUsersDialog : public Talvik::TranslatableWidget<AbstractUsersDialog, Ui::EditUsersDialog>,
                        public AccessFollower
{
    Q_OBJECT
public:
    explicit EditUsersDialog(UserModel *model, QWidget *parent = nullptr);

    const Ui::EditUsersDialog &form() const { return ui; }

    void newUser();
    void editUser();
    void deleteUser();

    // Without rights the dialog closes; otherwise its buttons follow.
    void followAccessLevel(int level) override;

protected:
    void onItemActivated(const QModelIndex &index) override;
    void onCurrentChanged(const QModelIndex &current, const QModelIndex &previous) override;

private:
    void showUsersOrEmptyPage();
    // The buttons for the current row and the page for the user count.
    void refresh();
};
