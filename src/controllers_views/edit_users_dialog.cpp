#include "controllers_views/edit_users_dialog.h"

#include <QDialogButtonBox>
#include <QVBoxLayout>

EditUsersDialog::EditUsersDialog(UserModel *, QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("EditUsersDialog"));
    setWindowTitle(tr("Users"));
    auto *layout = new QVBoxLayout(this);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}
