/*
 * Tests the password field and the line edit that shakes. The password tests share a window with a
 * second edit, which serves to take the focus away, and drive the widget by simulated keys, clicks
 * and language changes. The shaking tests need no window: an event filter on the edit counts timer
 * ticks and measures the contents margins that make up the movement.
 */
#include "application_framework/gui/password/password_widget.h"

#include <QAction>
#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QSet>
#include <QSignalSpy>
#include <QTest>
#include <QTimerEvent>
#include <QTranslator>

#include <gtest/gtest.h>

#include <cstdlib>

using Talvik::PasswordWidget;
using Talvik::ShakingLineEdit;

namespace {

class PasswordTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        window.resize(300, 100);
        password = new PasswordWidget(&window);
        password->setGeometry(10, 10, 200, password->sizeHint().height());
        other = new QLineEdit(&window);
        other->setGeometry(10, 50, 200, 24);
        window.show();
        window.activateWindow();
        // Keyboard focus only works in an active window, so without this wait the focus checks
        // could fail at random.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    }

    QWidget window;
    PasswordWidget *password = nullptr;
    QLineEdit *other = nullptr;
};

// Stands for a loaded translation of the widget's texts.
class FrenchTexts : public QTranslator
{
public:
    // A translator with nothing loaded counts as empty, and Qt then reports the installation as
    // failed and sends no language change.
    bool isEmpty() const override { return false; }
    QString translate(const char *context, const char *source, const char *, int) const override
    {
        // A null string means "not translated here", and Qt falls back to the next translator or
        // the source text.
        if (QByteArray(context) != "Talvik::PasswordWidget")
            return {};
        if (QByteArray(source) == "Show password")
            return QStringLiteral("Afficher le mot de passe");
        if (QByteArray(source) == "Hide password")
            return QStringLiteral("Masquer le mot de passe");
        return {};
    }
};

} // namespace

TEST_F(PasswordTest, ReturnIsTheWidgetsOwn)
{
    QSignalSpy returned(password, &PasswordWidget::returnPressed);
    QSignalSpy editReturned(password->lineEdit(), &QLineEdit::returnPressed);
    QSignalSpy changed(password, &PasswordWidget::textChanged);
    password->setFocus();
    QTest::keyClicks(password->lineEdit(), "s3cret");
    QTest::keyClick(password->lineEdit(), Qt::Key_Return);
    // The keypad's Enter is a key of its own and has to count like Return, which makes two signals
    // in all.
    QTest::keyClick(password->lineEdit(), Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(returned.count(), 2);
    EXPECT_EQ(editReturned.count(), 0) << "the line edit never sees the key";
    // One change for each of the six characters in "s3cret", and none for the two return keys.
    EXPECT_EQ(changed.count(), 6);
    EXPECT_EQ(changed.last().at(0).toString(), "s3cret");
    EXPECT_EQ(password->text(), "s3cret");
    EXPECT_TRUE(password->lineEdit()->hasFocus()) << "the widget hands its focus to the edit";
}

TEST_F(PasswordTest, LosingTheFocusMasksThePasswordAgain)
{
    QAction *show = password->showAction();
    QLineEdit *edit = password->lineEdit();
    EXPECT_EQ(edit->echoMode(), QLineEdit::Password);
    EXPECT_EQ(show->text(), "Show password");

    password->setFocus();
    QTest::keyClicks(edit, "s3cret");
    show->setChecked(true);
    EXPECT_EQ(edit->echoMode(), QLineEdit::Normal);
    EXPECT_EQ(show->text(), "Hide password");

    QSignalSpy finished(password, &PasswordWidget::editingFinished);
    // The click moves the focus to the other edit, and that loss alone must uncheck the action,
    // mask the text and restore the caption.
    QTest::mouseClick(other, Qt::LeftButton);
    ASSERT_TRUE(other->hasFocus());
    EXPECT_FALSE(show->isChecked());
    EXPECT_EQ(edit->echoMode(), QLineEdit::Password);
    EXPECT_EQ(show->text(), "Show password");
    EXPECT_EQ(finished.count(), 1) << "the edit's own focus handling still runs";
}

TEST_F(PasswordTest, ActionTextFollowsTheLanguage)
{
    FrenchTexts french;
    QSignalSpy changed(password, &PasswordWidget::textChanged);
    ASSERT_TRUE(QApplication::installTranslator(&french));
    // The language change reaches the widgets as a posted event, so the caption is up to date only
    // after the events have run.
    QApplication::processEvents();
    EXPECT_EQ(password->showAction()->text(), "Afficher le mot de passe");
    password->showAction()->setChecked(true);
    EXPECT_EQ(password->showAction()->text(), "Masquer le mot de passe");
    password->setFocus();
    QTest::mouseClick(other, Qt::LeftButton);
    EXPECT_EQ(password->showAction()->text(), "Afficher le mot de passe");

    QApplication::removeTranslator(&french);
    QApplication::processEvents();
    EXPECT_EQ(password->showAction()->text(), "Show password");
    // Neither a new language nor switching the masking may pass for an edit of the password.
    EXPECT_EQ(changed.count(), 0);
}

namespace {

// Watches the shaking edit's timer ticks and the margins they leave.
class ShakeWatch : public QObject
{
public:
    explicit ShakeWatch(ShakingLineEdit &edit) : m_edit(edit) { edit.installEventFilter(this); }

    // Distinct timer ids seen so far; a second entry would mean that a restart had started another
    // timer.
    QSet<int> timers;
    int ticks = 0;
    int widest = 0;
    bool movedLeft = false;
    bool movedRight = false;

    void sample()
    {
        const QMargins margins = m_edit.contentsMargins();
        widest = std::max({widest, margins.left(), margins.right()});
        // A left margin pushes the contents to the right, and a right margin pushes them to the
        // left.
        movedRight |= margins.left() > 0;
        movedLeft |= margins.right() > 0;
        EXPECT_TRUE(margins.left() == 0 || margins.right() == 0);
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Timer) {
            timers.insert(static_cast<QTimerEvent *>(event)->timerId());
            ++ticks;
            // The filter runs before the edit handles the tick, so each sample sees the margins
            // left by the tick before.
            sample();
        }
        // Returning true would swallow the tick, and the edit would stop moving.
        return false;
    }

private:
    ShakingLineEdit &m_edit;
};

} // namespace

TEST(ShakingLineEdit, ShakesBothWaysAndComesToRest)
{
    ShakingLineEdit edit;
    ShakeWatch watch(edit);
    edit.shake();
    ASSERT_TRUE(edit.isShaking());
    // Three ticks in, the shake is under way, so the second call really interrupts it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return watch.ticks >= 3; }, 5000));
    const int ticksBefore = watch.ticks;
    ASSERT_GT(ticksBefore, 0);
    // Starting over while shaking reuses the running timer.
    edit.shake();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !edit.isShaking(); }, 10000));
    // The filter has not seen the margins left by the last tick, so they are sampled once more by
    // hand.
    watch.sample();
    EXPECT_EQ(watch.timers.size(), 1);
    // The restart begins at the full length: with 3 ticks before it, the total is 39 and not 36.
    EXPECT_EQ(watch.ticks - ticksBefore, 36) << "a whole shake after the restart";
    EXPECT_TRUE(watch.movedLeft);
    EXPECT_TRUE(watch.movedRight);
    EXPECT_LE(watch.widest, 25);
    EXPECT_GE(watch.widest, 24);
    EXPECT_EQ(edit.contentsMargins(), QMargins());
}

TEST(ShakingLineEdit, StopEndsAtOnce)
{
    ShakingLineEdit edit;
    // Stopping an edit that does not shake must do nothing.
    edit.stopShaking();
    EXPECT_FALSE(edit.isShaking());
    ShakeWatch watch(edit);
    edit.shake();
    ASSERT_TRUE(QTest::qWaitFor([&] { return watch.ticks > 0; }, 5000));
    edit.stopShaking();
    EXPECT_FALSE(edit.isShaking());
    EXPECT_EQ(edit.contentsMargins(), QMargins());
    // No tick can come later: the shake's timer is gone.
    for (const auto &timer : QAbstractEventDispatcher::instance()->registeredTimers(&edit))
        EXPECT_FALSE(watch.timers.contains(timer.timerId)) << "the shake's timer still runs";
    QCoreApplication::processEvents();
    EXPECT_EQ(edit.contentsMargins(), QMargins());
}
