/*
 * Sets up the table of a users dialog and passes its current-row changes and double clicks on to
 * virtual methods for the subclasses. The constructor does all the wiring, so a dialog made
 * without a model keeps an empty table and gets neither connection.
 */
#include "controllers_views/abstract_users_dialog.h"

#include "controllers_views/user_model.h"
#include "talvik_core/archive/undo_controller.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QTableView>

AbstractUsersDialog::AbstractUsersDialog(UserModel *model, QWidget *parent)
    : QDialog(parent, dialogFlags()), m_model(model), m_table(new QTableView(this))
{
    UndoController *undo = UndoController::instance();
    for (QAction *action : {undo->createUndoAction(), undo->createRedoAction()}) {
        if (action)
            addAction(action);
    }
    m_table->setObjectName(QStringLiteral("usersTable"));
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_table->setFrameShape(QFrame::NoFrame);
    m_table->setShowGrid(false);
    if (!m_model)
        return;
    m_model->load();
    m_table->setModel(m_model);
    m_table->verticalHeader()->hide();
    m_table->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    // The level's header and names differ in length from one language to
    // the next ("Niveau d'accès", "オーバーライド"): the column takes
    // whatever its texts need, the names the rest.
    m_table->horizontalHeader()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    m_table->horizontalHeader()->setHighlightSections(false);
    // setModel() replaces the table's selection model, so this connection must come after it; made
    // earlier, it would listen to an object that the table no longer uses.
    connect(m_table->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex &current, const QModelIndex &previous) { onCurrentChanged(current, previous); });
    connect(m_table, &QAbstractItemView::doubleClicked, this,
            [this](const QModelIndex &index) { onItemActivated(index); });
}

Qt::WindowFlags AbstractUsersDialog::dialogFlags()
{
    // CustomizeWindowHint turns off the default title bar buttons, so only the hints named here
    // apply.
    return Qt::Dialog | Qt::WindowTitleHint | Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint |
           Qt::CustomizeWindowHint;
}

void AbstractUsersDialog::onCurrentChanged(const QModelIndex &, const QModelIndex &)
{
}

qint32 AbstractUsersDialog::currentUserId() const
{
    const QModelIndex index = m_table->currentIndex();
    if (!index.isValid())
        return -1;
    // The id is returned signed so that -1 can stand for no current row.
    return qint32(index.data(ArchiveObjectModel::ObjectIdRole).toUInt());
}
