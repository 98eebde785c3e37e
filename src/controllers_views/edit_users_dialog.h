#pragma once

#include <QDialog>

class UserModel;

// The users dialog of the Security... entry; a placeholder until the users
// views land.
class EditUsersDialog : public QDialog
{
    Q_OBJECT
public:
    EditUsersDialog(UserModel *userModel, QWidget *parent = nullptr);
};
