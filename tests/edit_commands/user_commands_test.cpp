#include "edit_commands_test_support.h"

#include "edit_commands/object_created_event.h"
#include "edit_commands/user_commands.h"
#include "kiv/usage_records.h"
#include "kiv/user.h"

namespace {

using namespace EditCommandsTest;
using Kiv::User;

class UserCommandsTest : public LocationTest
{
protected:
    quint32 addUser(const QString &name, quint8 level, quint8 number, const QByteArray &hash = "hash")
    {
        User user;
        user.setName(name);
        user.setAccessLevel(level);
        user.setNumber(number);
        user.setPasswordHash(hash);
        return OrvelloTest::commitRecord(User::arrayId, user);
    }

    quint32 nextCounter() { return committedSingleton<Kiv::UserUsage>()->getNextUserNumber(); }

    // Every field of every account, to compare whole states.
    struct Account
    {
        quint32 id;
        QString name;
        quint8 number;
        quint8 level;
        QByteArray hash;
        friend bool operator==(const Account &, const Account &) = default;
    };
    std::vector<Account> accounts()
    {
        std::vector<Account> all;
        for (quint32 id : idsIn(User::arrayId)) {
            const auto user = committed<User>(id);
            all.push_back({id, user->getName(), user->getNumber(), user->getAccessLevel(), user->getPasswordHash()});
        }
        return all;
    }
};

TEST_F(UserCommandsTest, ACreatedAccountKeepsItsIdAndNumberThroughUndoAndRedo)
{
    addUser("admin", User::Admin, 1);
    const quint32 counter = nextCounter();
    auto *command = new CreateUserCommand("op", User::Override, "digest");
    ASSERT_TRUE(pushChecked(command));
    const qint32 id = command->userId();
    ASSERT_GE(id, 0);
    const std::vector<Account> created = accounts();
    EXPECT_EQ(committed<User>(quint32(id))->getNumber(), counter);
    EXPECT_EQ(committed<User>(quint32(id))->getPasswordHash(), "digest");
    EXPECT_EQ(nextCounter(), counter + 1);

    undoStack().undo();
    EXPECT_EQ(idsIn(User::arrayId).size(), 1u);
    undoStack().redo();
    EXPECT_EQ(accounts(), created);
    EXPECT_EQ(nextCounter(), counter + 1) << "a redo takes no new number";

    const auto events = takePostedEvents<ObjectCreatedEvent>();
    ASSERT_EQ(events.size(), 1u) << "only the first run tells";
    EXPECT_EQ(events[0]->arrayId, User::arrayId);
    EXPECT_EQ(events[0]->singleObjectId(), quint32(id));
}

TEST_F(UserCommandsTest, TheFiftiethAccountIsTheLast)
{
    commitEdit([] {
        for (int i = 0; i < 49; ++i) {
            quint32 id = Archive::noObjectId;
            Archive::addObject(User::arrayId, id, Archive::ObjectPtr::make<User>());
        }
    });
    ASSERT_TRUE(pushChecked(new CreateUserCommand("last", User::Schedule, {})));
    EXPECT_TRUE(prompter.prompts().empty());
    EXPECT_FALSE(pushChecked(new CreateUserCommand("one too many", User::Schedule, {})));
    EXPECT_EQ(undoStack().count(), 1);
    ASSERT_EQ(prompter.prompts().size(), 1u);
    EXPECT_EQ(prompter.prompts()[0].message.text, "There is insufficient capacity to create user.");
    EXPECT_EQ(prompter.prompts()[0].message.informativeText, "You can only create 0 more user(s).");
}

TEST_F(UserCommandsTest, EditsChangeOnlyWhatDiffersAndUndoPutsItBack)
{
    const quint32 id = addUser("sam", User::Schedule, 3, "old");
    const std::vector<Account> before = accounts();
    struct Case
    {
        const char *name;
        QString newName;
        int level;
        std::optional<QByteArray> hash;
        bool pushed;
        Account after;
    };
    const Case cases[] = {
        {"level only", "sam", User::Admin, std::nullopt, true, {id, "sam", 3, User::Admin, "old"}},
        {"no hash given keeps the password", "sam", User::Schedule, std::nullopt, false, before[0]},
        {"the same hash", "sam", User::Schedule, QByteArray("old"), false, before[0]},
        {"name and hash", "samuel", User::Schedule, QByteArray("new"), true, {id, "samuel", 3, User::Schedule, "new"}},
        {"a name differing in case", "Sam", User::Schedule, std::nullopt, true, {id, "Sam", 3, User::Schedule, "old"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(pushChecked(new EditUserCommand(qint32(id), c.newName, c.level, c.hash)), c.pushed);
        EXPECT_EQ(accounts(), std::vector<Account>{c.after});
        if (c.pushed)
            undoStack().undo();
        EXPECT_EQ(accounts(), before);
    }
    EXPECT_FALSE(pushChecked(new EditUserCommand(40, "ghost", User::Admin, QByteArray("x"))))
        << "an account that is not there";
    EXPECT_FALSE(pushChecked(new EditUserCommand(-1, "ghost", User::Admin, QByteArray("x"))));
}

TEST_F(UserCommandsTest, ADeletedAccountComesBackWhole)
{
    addUser("admin", User::Admin, 1);
    const quint32 id = addUser("op", User::Override, 2, "secret");
    const std::vector<Account> before = accounts();
    ASSERT_TRUE(pushChecked(new DeleteUserCommand(qint32(id))));
    EXPECT_EQ(idsIn(User::arrayId).size(), 1u);
    undoStack().undo();
    EXPECT_EQ(accounts(), before);
    undoStack().redo();
    EXPECT_EQ(idsIn(User::arrayId).size(), 1u);
    EXPECT_FALSE(pushChecked(new DeleteUserCommand(qint32(id)))) << "gone already";
    EXPECT_FALSE(pushChecked(new DeleteUserCommand(-1)));
}

TEST_F(UserCommandsTest, DeletingAnAdminPromotesAnotherAndUndoDemotesIt)
{
    const quint32 admin = addUser("admin", User::Admin, 1);
    const quint32 other = addUser("op", User::Override, 2);
    const std::vector<Account> before = accounts();
    EXPECT_FALSE(pushChecked(new DeleteAndPromoteUserCommand(qint32(admin), qint32(admin))));
    EXPECT_FALSE(pushChecked(new DeleteAndPromoteUserCommand(qint32(admin), -1)));

    ASSERT_TRUE(pushChecked(new DeleteAndPromoteUserCommand(qint32(admin), qint32(other))));
    EXPECT_EQ(idsIn(User::arrayId), std::vector<quint32>{other});
    EXPECT_EQ(committed<User>(other)->getAccessLevel(), User::Admin);
    undoStack().undo();
    EXPECT_EQ(accounts(), before);
    undoStack().redo();
    EXPECT_EQ(committed<User>(other)->getAccessLevel(), User::Admin);
}

} // namespace
