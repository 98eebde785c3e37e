/*
 * Checks the undoable commands that create, edit, delete and replace user accounts, first one by
 * one and then as a table of commands against access levels. A test pushes a command and compares
 * snapshots of the committed accounts, so an unwanted change in a compared field shows up. In the
 * table part a row builds the command, a login at the level under test is installed, and the
 * accounts may change only where the row allows that level. The row tables are built anew when the
 * cases are listed and again when a case runs, and cases refer to rows by index, so both builds
 * must give the same order.
 */
#include "edit_commands_test_support.h"

#include "edit_commands/object_created_event.h"
#include "edit_commands/user_commands.h"
#include "kiv/usage_records.h"
#include "kiv/user.h"

#include <cctype>
#include <functional>
#include <set>

namespace {

using namespace EditCommandsTest;
using Kiv::User;

class UserCommandsTest : public LocationTest
{
protected:
    // Stores the record directly instead of running CreateUserCommand, so a test picks number and
    // level freely, even a level such as 3 that the program does not know.
    quint32 addUser(const QString &name, quint8 level, quint8 number, const QByteArray &hash = "hash")
    {
        User user;
        user.setName(name);
        user.setAccessLevel(level);
        user.setNumber(number);
        user.setPasswordHash(hash);
        return OrvelloTest::commitRecord(User::arrayId, user);
    }

    // Reads the committed usage record anew on each call, so values taken before and after a
    // command can be compared.
    quint32 nextCounter() { return committedSingleton<Kiv::UserUsage>()->getNextUserNumber(); }

    // Every field of every account, to compare whole states.
    struct Account
    {
        quint32 id;
        QString name;
        quint8 number;
        quint8 level;
        QByteArray hash;
        // Compares member by member, so a field added here joins each whole-state check once
        // accounts() fills it.
        friend bool operator==(const Account &, const Account &) = default;
    };
    // Copies the fields out by value, so a snapshot stays as it was while later commands change
    // the archive. The order follows idsIn, and comparing two snapshots depends on it.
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
    // Read before the push, because the new account must take exactly this number and move the
    // counter on by one.
    const quint32 counter = nextCounter();
    auto *command = new CreateUserCommand("op", User::Override, "digest");
    ASSERT_TRUE(pushChecked(command));
    const qint32 id = command->userId();
    // Checked before the casts below: -1 as a quint32 would become 4294967295 and look up a wrong
    // id.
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

    // Collected after the undo and the redo have run, so a single event shows that neither of them
    // posted another.
    const auto events = takePostedEvents<ObjectCreatedEvent>();
    ASSERT_EQ(events.size(), 1u) << "only the first run tells";
    EXPECT_EQ(events[0]->arrayId, User::arrayId);
    EXPECT_EQ(events[0]->singleObjectId(), quint32(id));
}

TEST_F(UserCommandsTest, TheFiftiethAccountIsTheLast)
{
    // Fills the location to 49 default accounts in one edit, without commands. The next creation
    // is the fiftieth and must pass; the one after it is over the limit.
    commitEdit([] {
        for (int i = 0; i < 49; ++i) {
            // Declared inside the loop, so each pass starts from noObjectId and not from what an
            // earlier call may have left in it.
            quint32 id = Archive::noObjectId;
            Archive::addObject(User::arrayId, id, Archive::ObjectPtr::make<User>());
        }
    });
    ASSERT_TRUE(pushChecked(new CreateUserCommand("last", User::Schedule, {})));
    // Nothing is asked for the fiftieth account, so the single prompt counted below belongs to the
    // refused push. Its text says 0 because 49 + 1 accounts already fill the 50 places.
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
        // std::nullopt says that no new password was given; the stored hash must then stay "old".
        std::optional<QByteArray> hash;
        // Whether the push is accepted. An edit equal to the stored values is expected to be
        // refused, so it adds no empty step to the stack.
        bool pushed;
        Account after;
    };
    // before[0] is the only account, as addUser ran once. The number stays 3 in each result,
    // because an edit takes no number.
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
        // Only a case that pushed a command has something to undo. The check after it then covers
        // both kinds: the undo restored the account, or the refusal never touched it.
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
    // The snapshot holds id, number and hash, so an undo that merely made a new account with the
    // same name would fail here.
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
    // The account to delete cannot be its own successor, and -1 names no successor. The snapshot
    // was taken before these two attempts, so a partial change by either would also upset the
    // comparison after the undo.
    EXPECT_FALSE(pushChecked(new DeleteAndPromoteUserCommand(qint32(admin), qint32(admin))));
    EXPECT_FALSE(pushChecked(new DeleteAndPromoteUserCommand(qint32(admin), -1)));

    ASSERT_TRUE(pushChecked(new DeleteAndPromoteUserCommand(qint32(admin), qint32(other))));
    EXPECT_EQ(idsIn(User::arrayId), std::vector<quint32>{other});
    EXPECT_EQ(committed<User>(other)->getAccessLevel(), User::Admin);
    // Deletion and promotion are one command, so a single undo must bring the Admin back and
    // return the other account to Override.
    undoStack().undo();
    EXPECT_EQ(accounts(), before);
    undoStack().redo();
    EXPECT_EQ(committed<User>(other)->getAccessLevel(), User::Admin);
}

} // namespace

namespace {

using Levels = std::set<int>;
// Short names for the tables. The name override is allowed, since C++ treats that word as special
// only after a member function's declarator. The value of unknown must differ from admin, schedule
// and override, or the switch in own() would have duplicate case labels and not compile.
constexpr int admin = User::Admin, schedule = User::Schedule, override = User::Override, noUsers = Kiv::noUsersLevel,
              noRights = Kiv::noRightsLevel, unknown = 3;

// The result ends up in the generated test names, so it may hold only letters, digits and
// underscores, and the levels used in the cases must not share a name. Of those levels, unknown is
// the one that falls to the default.
const char *levelName(int level)
{
    switch (level) {
    case admin: return "Admin";
    case schedule: return "Schedule";
    case override: return "Override";
    case noUsers: return "NoUsers";
    case noRights: return "NobodyLoggedIn";
    default: return "UnknownLevel";
    }
}

// The accounts of the location every row starts from: two Admins, a
// Schedule and an Override user, another Override user who is nobody's own
// account, and an account of a level the program does not know.
struct Accounts
{
    // The test fills these by position from a braced list, which runs left to right: ana gets
    // number 1 and eve number 6. Reordering the fields would hand the rows the wrong accounts.
    quint32 ana, al, ben, cy, dan, eve;
    // The logged-in user's own account for the level; -1 for none.
    qint32 own(int level) const
    {
        // al and dan are missing here, which lets the rows use them as accounts belonging to
        // somebody else at each login level.
        switch (level) {
        case admin: return qint32(ana);
        case schedule: return qint32(ben);
        case override: return qint32(cy);
        case unknown: return qint32(eve);
        default: return -1;
        }
    }
};

// One command with the levels that may run it. The rows fill the fields by position, so a row that
// sets ownAccount must also spell out the two before it, as in false, -100, true.
struct AccountRow
{
    // Shown in failure traces and turned into the test's name, with other characters replaced by
    // underscores. Names must therefore stay distinct across both tables even after that
    // replacement.
    const char *name;
    // Levels the row's command runs for; the others are refused.
    Levels allowed;
    // The command, or null where the row does not apply to the level (no
    // account of one's own, nothing that would differ).
    std::function<ArchiveCommand *(const Accounts &, int level)> make;
    // Run by an Admin first, then undone at the level.
    bool undoes = false;
    // The level for which the row changes nothing (it is that level already).
    int sameAs = -100;
    // The row changes one's own account: not for a location without users
    // or nobody logged in, who have none.
    bool ownAccount = false;
};

// noRights is left out here and in each row's own list, so with nobody logged in each command of
// the tables must be refused.
const Levels everyone{admin, schedule, override, noUsers, unknown};
// A location without users counts as an administrator in these rows; what it may still not do is
// in lastAdminRows.
const Levels administrators{admin, noUsers};

std::vector<AccountRow> accountRows()
{
    // Wraps an edit of one's own account: the edit gets the id that own() finds for the level, and
    // a level without an account gives null. The edit is captured by value because the returned
    // lambda lives on inside the row after this function has ended.
    const auto own = [](auto edit) {
        return [edit](const Accounts &a, int level) -> ArchiveCommand * {
            return a.own(level) < 0 ? nullptr : edit(a.own(level), level);
        };
    };
    // The edit rows for dan repeat his stored values (name "dan", Override, no new hash) except
    // for the one under test, so a refusal can be pinned to that single change.
    return {
        {"add an Admin", administrators,
         [](const Accounts &, int) { return new CreateUserCommand("new", admin, "h"); }},
        {"add a Schedule user",
         {admin, noUsers, schedule},
         [](const Accounts &, int) { return new CreateUserCommand("new", schedule, "h"); }},
        {"add an Override user", everyone,
         [](const Accounts &, int) { return new CreateUserCommand("new", override, "h"); }},
        {"rename another's account", administrators,
         [](const Accounts &a, int) { return new EditUserCommand(qint32(a.dan), "renamed", override, std::nullopt); }},
        {"change another's password", administrators,
         [](const Accounts &a, int) { return new EditUserCommand(qint32(a.dan), "dan", override, QByteArray("x")); }},
        {"make another account Schedule", administrators,
         [](const Accounts &a, int) { return new EditUserCommand(qint32(a.dan), "dan", schedule, std::nullopt); }},
        {"make another account Admin", administrators,
         [](const Accounts &a, int) { return new EditUserCommand(qint32(a.dan), "dan", admin, std::nullopt); }},
        {"rename one's own account", everyone, own([](qint32 id, int) -> ArchiveCommand * {
             // Looks up the stored level when the command is made, so only the name differs. For
             // eve this passes the unknown level 3 through unchanged.
             return new EditUserCommand(id, "renamed", committed<User>(quint32(id))->getAccessLevel(), std::nullopt);
         }),
         false, -100, true},
        {"make one's own account Admin", administrators,
         own([](qint32 id, int) -> ArchiveCommand * { return new EditUserCommand(id, "me", admin, std::nullopt); }),
         false, admin, true},
        {"make one's own account Override", everyone,
         own([](qint32 id, int) -> ArchiveCommand * { return new EditUserCommand(id, "me", override, std::nullopt); }),
         false, override, true},
        {"delete another's account", administrators,
         [](const Accounts &a, int) { return new DeleteUserCommand(qint32(a.dan)); }},
        {"delete one's own account", everyone,
         own([](qint32 id, int) -> ArchiveCommand * { return new DeleteUserCommand(id); }), false, -100, true},
        {"delete an Admin and promote another", administrators,
         [](const Accounts &a, int) { return new DeleteAndPromoteUserCommand(qint32(a.al), qint32(a.dan)); }},
        {"undo another account's creation", administrators,
         [](const Accounts &, int) { return new CreateUserCommand("made by an Admin", override, "h"); }, true},
    };
}

// The rows where only one Admin is left: nobody, an Admin or a location
// without users included, takes him away while other accounts remain.
std::vector<AccountRow> lastAdminRows()
{
    // These rows need al removed first, which the test does when lastAdmin is set. That leaves ana
    // as the only Admin beside ben, cy, dan and eve. The empty sets mean refused at each level.
    return {
        {"delete the last Admin", {}, [](const Accounts &a, int) { return new DeleteUserCommand(qint32(a.ana)); }},
        {"make the last Admin Override",
         {},
         [](const Accounts &a, int) { return new EditUserCommand(qint32(a.ana), "ana", override, std::nullopt); }},
    };
}

// Holds the place of a row, not the row itself: lastAdmin picks the table and row is the index in
// it.
struct AccountCase
{
    bool lastAdmin;
    std::size_t row;
    int level;
};

class AccountCommandsAtEachLevel : public UserCommandsTest, public ::testing::WithParamInterface<AccountCase>
{
protected:
    // The installed login callback captures this fixture. It is replaced by an empty one before
    // the members are destroyed; left in place, it would read a dead m_login at the next access
    // check.
    ~AccountCommandsAtEachLevel() override { EditAccess::installLogin({}); }

    // Changes only the stored value. The installed callback returns m_login as it is at the time
    // of the call, so the level can switch between a push and its undo without installing anything
    // again.
    void logInAt(int level) { m_login = EditAccess::Login{m_accounts.own(level), level}; }

    Accounts m_accounts{};
    EditAccess::Login m_login;
};

// Each account command at each level, pushed as the users dialogs push them,
// with no dialog: it changes the accounts exactly for the levels the users
// dialogs give that change, and a refused run changes nothing.
TEST_P(AccountCommandsAtEachLevel, ChangesTheAccountsExactlyForTheLevelsAllowedIt)
{
    const AccountCase c = GetParam();
    // The row must be a copy: at() returns a reference into a temporary vector that is gone at the
    // end of this statement.
    const AccountRow row = (c.lastAdmin ? lastAdminRows() : accountRows()).at(c.row);
    SCOPED_TRACE(testing::Message() << row.name << " as " << levelName(c.level));
    m_accounts = {addUser("ana", admin, 1),   addUser("al", admin, 2),     addUser("ben", schedule, 3),
                  addUser("cy", override, 4), addUser("dan", override, 5), addUser("eve", unknown, 6)};
    if (c.lastAdmin)
        commitEdit([this] { Archive::removeObject(User::arrayId, Archive::editObject(User::arrayId, m_accounts.al)); });
    EditAccess::installLogin([this] { return m_login; });
    ArchiveCommand *command = row.make(m_accounts, c.level);
    ASSERT_NE(command, nullptr);
    // An undo row is first run as Admin, for a creation refused at the level under test would
    // leave nothing to undo. Only then does the login change, so the undo is what gets measured.
    if (row.undoes) {
        logInAt(admin);
        ASSERT_TRUE(pushChecked(command));
    }
    logInAt(c.level);
    // Taken after the Admin's run. For the undo row the account just made belongs to the starting
    // state, and a change means that the undo took it away.
    const std::vector<Account> before = accounts();
    if (row.undoes) {
        undoStack().undo();
    } else {
        // precheck() must pass at each level, the refused ones included, so the refusal has to
        // come from the push itself.
        ASSERT_TRUE(command->precheck());
        UndoController::instance()->push(command);
    }
    const bool changed = accounts() != before;
    EXPECT_EQ(changed, row.allowed.count(c.level) == 1)
        << (changed ? "changed accounts for a level not allowed it" : "refused a level allowed it");
}

// Runs while the list of tests is built, before any test body. It reads only plain fields of the
// rows and never calls make, which needs the accounts a test has stored.
std::vector<AccountCase> accountCases()
{
    std::vector<AccountCase> cases;
    for (const bool lastAdmin : {false, true}) {
        const std::vector<AccountRow> rows = lastAdmin ? lastAdminRows() : accountRows();
        for (std::size_t row = 0; row < rows.size(); ++row)
            for (const int level : {admin, schedule, override, noUsers, noRights, unknown}) {
                // Only rows that change something at the level.
                const AccountRow &r = rows[row];
                // Most levels give one case per row, but "make one's own account Admin" gives only
                // three: admin goes because of sameAs, noUsers and noRights because they have no
                // account, which leaves schedule, override and unknown.
                if (level == r.sameAs || (r.ownAccount && (level == noUsers || level == noRights)))
                    continue;
                cases.push_back({lastAdmin, row, level});
            }
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Rows, AccountCommandsAtEachLevel, ::testing::ValuesIn(accountCases()),
                         [](const ::testing::TestParamInfo<AccountCase> &info) {
                             // The table must be picked by lastAdmin here too, as the index alone
                             // fits both. The name is copied into a std::string before the
                             // temporary table goes.
                             std::string name =
                                 (info.param.lastAdmin ? lastAdminRows() : accountRows()).at(info.param.row).name;
                             // Parameter names in gtest may hold only letters, digits and
                             // underscores: "delete one's own account" becomes
                             // delete_one_s_own_account. The cast is needed because isalnum is
                             // undefined for negative char values.
                             for (char &ch : name)
                                 if (!std::isalnum(static_cast<unsigned char>(ch)))
                                     ch = '_';
                             return name + "_as_" + levelName(info.param.level);
                         });

} // namespace
