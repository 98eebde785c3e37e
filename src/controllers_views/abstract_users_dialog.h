#pragma once

#include <QDialog>
#include <QModelIndex>

class QTableView;
class UserModel;

// The frame of the dialogs that list a location's users: a table of the
// user model, with Undo and Redo working while the dialog is modal. The
// subclasses lay the table out.
class AbstractUsersDialog : public QDialog
{
    Q_OBJECT
public:
    // The model may be null; a given one is loaded when not yet.
    explicit AbstractUsersDialog(UserModel *model, QWidget *parent = nullptr);

    QTableView *usersTable() const { return m_table; }
    UserModel *userModel() const { return m_model; }

    // The window flags the users dialogs share.
    static Qt::WindowFlags dialogFlags();

protected:
    virtual void onItemActivated(const QModelIndex &index) = 0;
    virtual void onCurrentChanged(const QModelIndex &current, const QModelIndex &previous);

    // The user id of the table's current row; -1 without one.
    qint32 currentUserId() const;

private:
    UserModel *m_model;
    QTableView *m_table;
};
