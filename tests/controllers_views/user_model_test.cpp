/*
 * Drives a UserModel through real edits of the user array and checks the rows, texts and signals
 * that come out. The fixture connects the transponder's arrayChanged signal to the model, so a
 * command pushed on the undo stack reaches the rows without a direct call. The users are added
 * before load(), which fills the model in one reset; later edits arrive as change sets.
 */
#include "controllers_views/user_model.h"

#include "users_test_support.h"

#include "edit_commands/user_commands.h"
#include "talvik_core/archive/transponder.h"

#include <QSignalSpy>

#include <memory>

namespace {

using Kiv::User;
using UsersTest::UsersLocation;

// The model fed by the user array's change sets, as the application routes
// them.
class UserModelTest : public UsersLocation
{
protected:
    UserModelTest() : m_transponder(std::make_unique<Archive::ArrayTransponder>(User::arrayId, locationId()))
    {
        QObject::connect(m_transponder.get(), &Archive::ArrayTransponder::arrayChanged, &model,
                         [this](const Archive::ArrayChangeSignal &change) {
                             model.onUserArrayChanged(Archive::ArrayChange<User>(change));
                         });
    }

    QStringList column(int column) const
    {
        QStringList texts;
        for (int row = 0; row < model.rowCount(); ++row)
            texts.append(model.index(row, column).data().toString());
        return texts;
    }

    UserModel model{0};

private:
    // Declared after model, so it is destroyed first, while the model it feeds still exists.
    std::unique_ptr<Archive::ArrayTransponder> m_transponder;
};

TEST_F(UserModelTest, ShowsNamesOrNumberedFallbacksAndTheLevelsItKnows)
{
    addUser("Ana", User::Admin, 1);
    addUser(QString(), User::Schedule, 2);
    // Level 7 is none that the model has a text for, so its second column stays empty.
    addUser("Odd", 7, 3);
    model.load();
    EXPECT_EQ(column(0), (QStringList{"Ana", "User 2", "Odd"}));
    EXPECT_EQ(column(1), (QStringList{"Admin", "Schedule", ""}));
    EXPECT_EQ(model.columnCount(), 2);
    EXPECT_EQ(model.headerData(0, Qt::Horizontal).toString(), QStringLiteral("User"));
    EXPECT_EQ(model.headerData(1, Qt::Horizontal).toString(), QStringLiteral("Access Level"));
    EXPECT_FALSE(model.headerData(0, Qt::Vertical).isValid());
    const quint32 firstId = model.index(0, 1).data(ArchiveObjectModel::ObjectIdRole).toUInt();
    EXPECT_EQ(model.index(0, 0).data(ArchiveObjectModel::ObjectIdRole).toUInt(), firstId);
}

TEST_F(UserModelTest, LoadsOnceAndUnloadsOnlyWhatWasLoaded)
{
    addUser("Ana", User::Admin, 1);
    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
    model.unload();
    EXPECT_EQ(resets.count(), 0) << "an unloaded model has nothing to empty";
    model.load();
    // A second load() must change nothing: one row and one reset in total.
    model.load();
    EXPECT_EQ(model.rowCount(), 1);
    EXPECT_EQ(resets.count(), 1);
    model.unload();
    EXPECT_EQ(model.rowCount(), 0);
    EXPECT_FALSE(model.isLoaded());
}

TEST_F(UserModelTest, FollowsRenamesDeletionsAndUndoAtTheEnd)
{
    const quint32 ana = addUser("Ana", User::Admin, 1);
    const quint32 ben = addUser("Ben", User::Override, 2);
    addUser("Cy", User::Override, 3);
    model.load();

    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    // The empty name makes the row fall back to Ana's number, 1, giving "User 1".
    UndoController::instance()->push(new EditUserCommand(qint32(ana), QString(), User::Schedule, std::nullopt));
    EXPECT_EQ(column(0), (QStringList{"User 1", "Ben", "Cy"}));
    EXPECT_EQ(column(1), (QStringList{"Schedule", "Override", "Override"}));
    ASSERT_FALSE(changed.isEmpty());
    // Argument 1 of dataChanged is the bottom right index, so column 1 means the range reaches the
    // last column.
    EXPECT_EQ(changed.last().at(1).toModelIndex().column(), 1) << "both columns are announced";

    UndoController::instance()->push(new DeleteUserCommand(qint32(ben)));
    EXPECT_EQ(column(0), (QStringList{"User 1", "Cy"}));
    // Undo restores Ben as a new last row, not at his former row 1, so views must not rely on the
    // old position.
    undoStack().undo();
    EXPECT_EQ(column(0), (QStringList{"User 1", "Cy", "Ben"}));
}

TEST_F(UserModelTest, TheFilterHidesOneIdAndKeepsTheOrder)
{
    addUser("Ana", User::Admin, 1);
    const quint32 ben = addUser("Ben", User::Override, 2);
    addUser("Cy", User::Override, 3);
    model.load();
    FilterIdUserModel filter(ben);
    filter.setSourceModel(&model);
    QStringList shown;
    for (int row = 0; row < filter.rowCount(); ++row)
        shown.append(filter.index(row, 0).data().toString());
    EXPECT_EQ(shown, (QStringList{"Ana", "Cy"}));

    // In QSortFilterProxyModel a key column of -1 means all columns; here it also switches the id
    // filter off, so Ben's row returns and the count goes from 2 to 3.
    filter.setFilterKeyColumn(-1);
    EXPECT_EQ(filter.rowCount(), 3) << "across all columns no row is refused by id";
}

} // namespace
