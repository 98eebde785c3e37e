/*
 * Drives the three password widgets through their form fields, then the dialog that hosts them by
 * clicks and keys. The widgets share one contract: checkPassword takes a digest by reference and
 * returns whether the entries are acceptable. On success the new-password and change-password
 * widgets replace the digest, while the enter-password widget leaves it as it was; a refusal
 * changes nothing but the error shown. The dialog gets the address of such a digest, stays open
 * when its widget refuses and ends with Accepted when the widget agrees.
 */
#include "controllers_views/password_widgets.h"

#include "talvik_core/core/password_hash.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

TEST(NewPasswordWidget, GivesTheDigestOfTwoEqualEntries)
{
    NewPasswordWidget widget;
    widget.form().newPasswordEdit->setText("s3cret");
    widget.form().repeatPasswordEdit->setText("s3cret");
    // The three bytes "old" cannot be a digest, which is 32 bytes long, so the equality below
    // shows that the call replaced them.
    QByteArray hash = "old";
    ASSERT_TRUE(widget.checkPassword(hash));
    EXPECT_EQ(hash, hashControllerPassword("s3cret"));
    // The widget is not shown in this test, so isVisible() would be false either way. isHidden()
    // reads the label's own state instead.
    EXPECT_TRUE(widget.form().mismatchErrorLabel->isHidden());
    EXPECT_EQ(widget.form().newPasswordEdit->echoMode(), QLineEdit::Password);
}

TEST(NewPasswordWidget, RefusesDifferingEntriesAndLeavesTheDigest)
{
    // The empty text stands on either side once, because an empty entry is compared like other
    // text and does not count as missing.
    const std::pair<const char *, const char *> cases[] = {{"one", "two"}, {"", "two"}, {"one", ""}};
    for (const auto &[first, second] : cases) {
        SCOPED_TRACE(testing::Message() << '"' << first << "\" \"" << second << '"');
        NewPasswordWidget widget;
        widget.show();
        widget.form().newPasswordEdit->setText(first);
        widget.form().repeatPasswordEdit->setText(second);
        QByteArray hash = "old";
        EXPECT_FALSE(widget.checkPassword(hash));
        EXPECT_EQ(hash, QByteArray("old"));
        EXPECT_FALSE(widget.form().mismatchErrorLabel->isHidden());
        EXPECT_EQ(widget.form().mismatchErrorLabel->text(),
                  QStringLiteral("<font color='red'>Passwords do not match</font>"));
        // The label keeps its place in the layout while hidden, so the fields do not jump when the
        // error appears.
        EXPECT_TRUE(widget.form().mismatchErrorLabel->sizePolicy().retainSizeWhenHidden());
        // A refusal selects the whole repeated entry, so the next typing replaces it. For "one"
        // and "" both sides of this comparison are empty.
        EXPECT_EQ(widget.form().repeatPasswordEdit->selectedText(), widget.form().repeatPasswordEdit->text());
    }
}

// An empty password is hashed like any other text.
TEST(NewPasswordWidget, TwoEmptyEntriesGiveTheDigestOfTheEmptyPassword)
{
    NewPasswordWidget widget;
    // The fields are left untouched, and a line edit starts out empty.
    QByteArray hash = "old";
    ASSERT_TRUE(widget.checkPassword(hash));
    EXPECT_EQ(hash, hashControllerPassword(QString()));
    // An empty password still gives a full digest, so it can be told from an empty byte array.
    EXPECT_EQ(hash.size(), 32);
    EXPECT_TRUE(widget.form().mismatchErrorLabel->isHidden());
}

// One widget and one digest go through all the steps, so their order matters: each accepted step
// writes the digest that the next old password is checked against, from "old" to "newer", to the
// empty text, to "again".
TEST(ChangePasswordWidget, ChecksTheOldPasswordFirstAndKeepsEarlierErrorsShown)
{
    ChangePasswordWidget widget;
    const QByteArray stored = hashControllerPassword("old");
    widget.form().oldPasswordEdit->setText("wrong");
    widget.form().newPasswordEdit->setText("new");
    widget.form().repeatPasswordEdit->setText("new");
    QByteArray hash = stored;
    // The two new entries agree here, so only the old password can cause the refusal.
    EXPECT_FALSE(widget.checkPassword(hash));
    EXPECT_FALSE(widget.form().oldPasswordErrorLabel->isHidden());
    EXPECT_TRUE(widget.form().mismatchErrorLabel->isHidden());
    EXPECT_EQ(hash, stored);

    widget.form().oldPasswordEdit->setText("old");
    widget.form().repeatPasswordEdit->setText("newer");
    // Now the old password is right and only "new" and "newer" differ.
    EXPECT_FALSE(widget.checkPassword(hash));
    EXPECT_FALSE(widget.form().mismatchErrorLabel->isHidden());
    EXPECT_FALSE(widget.form().oldPasswordErrorLabel->isHidden()) << "an error label once shown stays";
    EXPECT_EQ(widget.form().mismatchErrorLabel->text(),
              QStringLiteral("<font color='red'>New passwords do not match</font>"));

    widget.form().newPasswordEdit->setText("newer");
    widget.form().repeatPasswordEdit->setText("newer");
    // Neither refusal touched the digest, so the "old" still in the first field matches it.
    ASSERT_TRUE(widget.checkPassword(hash));
    EXPECT_EQ(hash, hashControllerPassword("newer"));

    // The empty password is a new password like any other, and can be the
    // old one.
    widget.form().oldPasswordEdit->setText("newer");
    widget.form().newPasswordEdit->clear();
    widget.form().repeatPasswordEdit->clear();
    ASSERT_TRUE(widget.checkPassword(hash));
    EXPECT_EQ(hash, hashControllerPassword(QString()));
    // The digest is now that of the empty text, so an empty first field is the right old password.
    widget.form().oldPasswordEdit->clear();
    widget.form().newPasswordEdit->setText("again");
    widget.form().repeatPasswordEdit->setText("again");
    ASSERT_TRUE(widget.checkPassword(hash));
    EXPECT_EQ(hash, hashControllerPassword("again"));
}

// A null name gives the plain prompt, while an empty one that is not null still gets the suffix,
// which leaves "for " with its trailing space. The choice therefore rests on null and not on
// empty.
TEST(EnterPasswordWidget, NamesTheUserUnlessTheNameIsNull)
{
    EnterPasswordWidget widget;
    EXPECT_EQ(widget.form().promptLabel->text(), QStringLiteral("Enter password"));
    widget.setUserName(QStringLiteral("Ana"));
    EXPECT_EQ(widget.form().promptLabel->text(), QStringLiteral("Enter password for Ana"));
    widget.setUserName(QStringLiteral(""));
    EXPECT_EQ(widget.form().promptLabel->text(), QStringLiteral("Enter password for "));
    // Going back to a null name has to take the suffix away again.
    widget.setUserName(QString());
    EXPECT_EQ(widget.form().promptLabel->text(), QStringLiteral("Enter password"));
}

TEST(EnterPasswordWidget, ComparesWithTheStoredDigestWithoutChangingIt)
{
    EnterPasswordWidget widget;
    const QByteArray stored = hashControllerPassword("right");
    QByteArray hash = stored;
    widget.form().passwordEdit->setText("wrong");
    EXPECT_FALSE(widget.checkPassword(hash));
    EXPECT_FALSE(widget.form().passwordErrorLabel->isHidden());
    widget.form().passwordEdit->setText("right");
    EXPECT_TRUE(widget.checkPassword(hash));
    EXPECT_EQ(hash, stored);
}

TEST(PasswordDialog, AcceptsOnlyWhatTheWidgetAccepts)
{
    QByteArray hash = hashControllerPassword("right");
    // With no parent the test owns the dialog. The digest is declared before it and so outlives
    // the pointer the dialog was given.
    std::unique_ptr<PasswordDialog> dialog(
        makePasswordDialog(&hash, EnterPasswordKind, QStringLiteral("Ana"), nullptr));
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Enter Password"));
    dialog->show();
    // The cast relies on the kind passed above, which makes the dialog hold this widget class.
    auto *widget = static_cast<EnterPasswordWidget *>(dialog->passwordWidget());
    widget->form().passwordEdit->setText("wrong");
    dialog->okButton()->click();
    EXPECT_TRUE(dialog->isVisible()) << "a wrong password keeps the dialog open";
    widget->form().passwordEdit->setText("right");
    dialog->okButton()->click();
    EXPECT_EQ(dialog->result(), QDialog::Accepted);

    std::unique_ptr<PasswordDialog> cancelled(makePasswordDialog(&hash, NewPasswordKind, QString(), nullptr));
    cancelled->show();
    cancelled->cancelButton()->click();
    EXPECT_EQ(cancelled->result(), QDialog::Rejected);
}

// Each dialog opens with its first field focused, and its fields come before
// the buttons: the password is typed and Return accepts it.
TEST(PasswordDialog, OpensWithTheFirstFieldFocusedAndTakesReturn)
{
    QByteArray hash = hashControllerPassword("right");
    // Finds the field that should have the focus from the widget's class alone. qobject_cast gives
    // null for another class, so what is left after two tries is the new-password widget.
    const auto firstField = [](PasswordDialog &dialog) -> QLineEdit * {
        QWidget *widget = dialog.passwordWidget();
        if (auto *enter = qobject_cast<EnterPasswordWidget *>(widget))
            return enter->form().passwordEdit;
        if (auto *change = qobject_cast<ChangePasswordWidget *>(widget))
            return change->form().oldPasswordEdit;
        return static_cast<NewPasswordWidget *>(widget)->form().newPasswordEdit;
    };
    for (const int kind : {ChangePasswordKind, NewPasswordKind, EnterPasswordKind}) {
        std::unique_ptr<PasswordDialog> dialog(makePasswordDialog(&hash, kind, QStringLiteral("Ana"), nullptr));
        dialog->show();
        // focusWidget() is null while no window of the application is active, so the dialog is
        // activated and waited for before the focus is read.
        QApplication::setActiveWindow(dialog.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(dialog.get())) << kind;
        EXPECT_EQ(QApplication::focusWidget(), firstField(*dialog)) << kind;
    }

    std::unique_ptr<PasswordDialog> dialog(
        makePasswordDialog(&hash, EnterPasswordKind, QStringLiteral("Ana"), nullptr));
    dialog->show();
    QApplication::setActiveWindow(dialog.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(dialog.get()));
    QLineEdit *field = firstField(*dialog);
    ASSERT_EQ(QApplication::focusWidget(), field);
    // The enter-password widget has one field, so a single Tab leads straight to Ok.
    QTest::keyClick(field, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), dialog->okButton());
    // Shift and Tab go back to the field, where the typing below has to land.
    QTest::keyClick(dialog->okButton(), Qt::Key_Tab, Qt::ShiftModifier);
    ASSERT_EQ(QApplication::focusWidget(), field);

    QTest::keyClicks(field, QStringLiteral("wrong"));
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_TRUE(dialog->isVisible()) << "a wrong password keeps the dialog open";
    // Accepting "right" proves that it replaced the refused text: added to it, the field would
    // hold "wrongright". The keys go to whatever has the focus after the refusal.
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("right"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_FALSE(dialog->isVisible());
}

TEST(PasswordDialog, MakesTheThreeKindsAndNothingElse)
{
    // An empty digest is enough, since no password is checked here.
    QByteArray hash;
    const std::pair<int, const char *> kinds[] = {{ChangePasswordKind, "Change Password"},
                                                  {NewPasswordKind, "Enter New Password"},
                                                  {EnterPasswordKind, "Enter Password"}};
    for (const auto &[kind, title] : kinds) {
        std::unique_ptr<PasswordDialog> dialog(makePasswordDialog(&hash, kind, QString(), nullptr));
        ASSERT_NE(dialog, nullptr) << kind;
        EXPECT_EQ(dialog->windowTitle(), QString::fromLatin1(title));
        EXPECT_EQ(dialog->okButton()->text(), QStringLiteral("&Ok"));
    }
    // 3 is none of the three kinds, and the result is null instead of a default dialog.
    EXPECT_EQ(makePasswordDialog(&hash, 3, QString(), nullptr), nullptr);
}

} // namespace
