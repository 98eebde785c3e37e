/*
 * Checks the widget helpers one by one: fitting rectangles to screens, mixing colours, tool tips,
 * fonts, spin box selection, style animations and retranslation. The colour and tool tip tests run
 * tables of cases and name the current one with SCOPED_TRACE. The animation tests set the time by
 * hand, so they neither wait nor depend on the machine's speed. The retranslation test collects
 * the calls of form, widget and hooks in one shared list and compares its order, so it clears the
 * list between phases.
 */
#include "talvik_widgets/translatable_widget.h"
#include "talvik_widgets/utilities/special_value_text_selector.h"
#include "talvik_widgets/utilities/style_animation.h"
#include "talvik_widgets/utilities/widget_utilities.h"
#include "talvik_widgets/widget_kit.h"

#include "talvik_core/archive/undo_controller.h"

#include "orvello_test/log_capture.h"
#include "orvello_test/temp_dir.h"

#include <QAction>
#include <QFile>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QSpinBox>
#include <QTest>
#include <QUndoCommand>
#include <QUndoStack>
#include <gtest/gtest.h>

#include <set>
#include <vector>

using namespace Talvik;

namespace {

// Expected positions are computed from the real screen, so the tests do not depend on a
// resolution. The available geometry leaves out space reserved by panels.
QRect available()
{
    return QGuiApplication::primaryScreen()->availableGeometry();
}

} // namespace

TEST(ScreenFitting, ARectangleOnNoScreenMovesToThePrimaryScreensMiddle)
{
    const QRect screen = available();
    // QRect::right() is the last column inside, so this overlaps the screen by 11 by 11 pixels.
    QRect touching(screen.right() - 10, screen.bottom() - 10, 300, 200);
    const QRect before = touching;
    fitOnScreens(touching);
    EXPECT_EQ(touching, before) << "one pixel on a screen is enough to stay";

    QRect lost(screen.right() + 500, 40, 300, 200);
    fitOnScreens(lost);
    EXPECT_EQ(lost.size(), QSize(300, 200));
    // The size is kept and only the position changes.
    EXPECT_EQ(lost.center(), screen.center());
}

TEST(ScreenFitting, ARectangleLargerThanTheScreenShrinksToItAndIsCentred)
{
    const QRect screen = available();
    QRect huge(-50, -50, screen.width() + 400, screen.height() + 300);
    fitToScreen(huge, nullptr);
    EXPECT_EQ(huge, screen);

    // It would fit where it is, yet it is moved to the middle, while fitOnScreens leaves a
    // rectangle alone that touches a screen.
    QRect small(0, 0, 101, 51);
    fitToScreen(small, nullptr);
    EXPECT_EQ(small.size(), QSize(101, 51));
    EXPECT_EQ(small.center(), screen.center());
}

TEST(MixColours, MixesComponentsAndFadesThroughAnInvalidEnd)
{
    const QColor red(255, 0, 0);
    const QColor blue(0, 0, 255);
    struct Case
    {
        const char *name;
        QColor first;
        QColor second;
        double t;
        QColor expected;
    };
    // With one invalid end the valid colour keeps its components and only its alpha changes: t
    // when fading in, 1 - t when fading out. At t = 0.25 that gives 0.25 and 0.75.
    QColor redAtQuarter = red;
    redAtQuarter.setAlphaF(0.25f);
    QColor redAtThreeQuarters = red;
    redAtThreeQuarters.setAlphaF(0.75f);
    // Values of t outside 0 to 1 count as the nearer end. Between two valid colours alpha is mixed
    // like the other components.
    const Case cases[] = {
        {"start", red, blue, 0, red},
        {"before the start", red, blue, -1, red},
        {"end", red, blue, 1, blue},
        {"beyond the end", red, blue, 2, blue},
        {"half way", red, blue, 0.5, QColor::fromRgbF(0.5f, 0, 0.5f)},
        {"alpha too", QColor(0, 0, 0, 0), QColor(0, 0, 0, 255), 0.5, QColor::fromRgbF(0, 0, 0, 0.5f)},
        {"fading in from nothing", QColor(), red, 0.25, redAtQuarter},
        {"fading out to nothing", red, QColor(), 0.25, redAtThreeQuarters},
        {"nothing to nothing", QColor(), QColor(), 0.5, QColor()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QColor mixed = mixColours(c.first, c.second, c.t);
        // An invalid QColor still returns numbers for its components, so validity is compared
        // separately.
        EXPECT_EQ(mixed.isValid(), c.expected.isValid());
        // The tolerance is about half of one step of an 8 bit component, 1/255 or 0.0039.
        EXPECT_NEAR(mixed.redF(), c.expected.redF(), 0.002);
        EXPECT_NEAR(mixed.greenF(), c.expected.greenF(), 0.002);
        EXPECT_NEAR(mixed.blueF(), c.expected.blueF(), 0.002);
        EXPECT_NEAR(mixed.alphaF(), c.expected.alphaF(), 0.002);
    }
}

TEST(ActionToolTip, NamesTheShortcutOrTheFallbackAfterTheText)
{
    const QKeySequence save(Qt::CTRL | Qt::Key_S);
    const QKeySequence fallback(Qt::CTRL | Qt::Key_F);
    const QString three = QStringLiteral("   ");
    struct Case
    {
        const char *name;
        QKeySequence shortcut;
        QString toolTip; // set before, empty for none
        QKeySequence fallback;
        QString text;
        QString expected;
    };
    // Two choices are made independently. The text is the one given, else the present tool tip,
    // which Qt derives from the action's text if none was set. The key sequence is the action's
    // own shortcut, else the fallback. Three spaces join them, and without a key sequence the text
    // stands alone.
    const Case cases[] = {
        {"shortcut and text", save, {}, {}, "Save", "Save" + three + save.toString(QKeySequence::NativeText)},
        {"the action's own shortcut wins",
         save,
         {},
         fallback,
         "Save",
         "Save" + three + save.toString(QKeySequence::NativeText)},
        {"fallback", {}, {}, fallback, "Find", "Find" + three + fallback.toString(QKeySequence::NativeText)},
        {"no text: the present tool tip",
         save,
         "Keep it",
         {},
         {},
         "Keep it" + three + save.toString(QKeySequence::NativeText)},
        {"no text, no tool tip: the action's text",
         save,
         {},
         {},
         {},
         "Act" + three + save.toString(QKeySequence::NativeText)},
        {"no shortcut: the text alone", {}, "Old", {}, "New", "New"},
        {"nothing given: unchanged", {}, "Old", {}, {}, "Old"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The ampersand marks the mnemonic. Qt drops it from the default tool tip, so the expected
        // text is "Act".
        QAction action("&Act");
        action.setShortcut(c.shortcut);
        // Set only when the case has one; otherwise the action keeps the default derived from its
        // text.
        if (!c.toolTip.isEmpty())
            action.setToolTip(c.toolTip);
        setActionToolTip(&action, c.fallback, c.text);
        EXPECT_EQ(action.toolTip(), c.expected);
    }
}

TEST(WidgetKit, InitialisingItGivesUndoAndRedoToolTipsWithTheirShortcuts)
{
    UndoController controller;
    QAction *undo = controller.createUndoAction();
    ASSERT_NE(undo, nullptr);
    controller.push(new QUndoCommand("Rename"));
    EXPECT_EQ(undo->toolTip(), "Undo Rename") << "before, the plain text";

    // Installs the function that builds the tool tips. The undo action already exists and picks it
    // up at the next push.
    initialiseWidgetKit();
    controller.push(new QUndoCommand("Move"));
    EXPECT_EQ(undo->toolTip(), "Undo Move   " + undo->shortcut().toString(QKeySequence::NativeText));
    QAction *redo = controller.createRedoAction();
    // Undoing "Move" makes it the command to redo, which gives the redo action its name.
    controller.stack()->undo();
    EXPECT_EQ(redo->toolTip(), "Redo Move   " + redo->shortcut().toString(QKeySequence::NativeText));
    // The function is static and would otherwise stay in place for the tests that follow.
    UndoController::setToolTipFunction(nullptr);
}

TEST(WidgetUtilities, FontsThatCannotBeLoadedAreLogged)
{
    OrvelloTest::TempDir dir;
    // Two different failures with a message each: a file that is not there, and one that can be
    // read but holds no font.
    const QString missing = dir.path() + "/missing.ttf";
    const QString notAFont = dir.path() + "/notes.ttf";
    QFile file(notAFont);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not a font");
    // Closing writes out the buffered text, so the loader finds it in the file.
    file.close();

    OrvelloTest::LogCapture log;
    loadApplicationFont(missing);
    loadApplicationFont(notAFont);
    EXPECT_TRUE(log.contains("Cannot read the font file " + missing.toStdString()));
    EXPECT_TRUE(log.contains(notAFont.toStdString() + " holds no font"));
}

TEST(WidgetUtilities, AFontFileIsAddedToTheApplicationsFonts)
{
    const QString path = "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf";
    if (!QFile::exists(path))
        GTEST_SKIP() << "no DejaVu font on this machine";
    OrvelloTest::LogCapture log;
    loadApplicationFont(path);
    EXPECT_TRUE(log.entries().empty());
    EXPECT_TRUE(QFontDatabase::families().contains("DejaVu Sans Mono"));
}

TEST(WidgetUtilities, PointSizeAndLayoutAlignment)
{
    QWidget window;
    auto *layout = new QHBoxLayout(&window);
    auto *label = new QLabel("Name");
    layout->addWidget(label);
    setPointSize(label, 17);
    EXPECT_EQ(label->font().pointSizeF(), 17);

    setLayoutAlignment(layout, label, Qt::AlignRight | Qt::AlignBottom);
    EXPECT_EQ(layout->itemAt(0)->alignment(), Qt::AlignRight | Qt::AlignBottom);
    // A widget outside the layout has no item to align. The call must leave the layout as it is
    // and not add the widget.
    QLabel stranger;
    setLayoutAlignment(layout, &stranger, Qt::AlignLeft);
    EXPECT_EQ(layout->count(), 1);
}

// Alt+Tab is the window manager's on Linux; the views step their tabs with
// Ctrl.
TEST(WidgetUtilities, ViewTabKeysAreCtrlTabAndCtrlShiftTab)
{
    EXPECT_EQ(nextTabKeySequence(), QKeySequence(Qt::CTRL | Qt::Key_Tab));
    EXPECT_EQ(previousTabKeySequence(), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Tab));
}

TEST(SpecialValueTextSelector, AClickOnTheSpecialTextSelectsItWhole)
{
    QSpinBox spinBox;
    spinBox.setRange(0, 100);
    // QSpinBox shows this text in place of the number at its minimum, here 0, which is also the
    // starting value.
    spinBox.setSpecialValueText("Auto");
    spinBox.resize(120, 28);
    SpecialValueTextSelector *selector = installSpecialValueSelector(&spinBox);
    ASSERT_NE(selector->lineEdit(), nullptr);
    spinBox.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&spinBox));
    QLineEdit *edit = selector->lineEdit();
    ASSERT_EQ(edit->text(), "Auto");

    QTest::mouseClick(edit, Qt::LeftButton, {}, QPoint(4, edit->height() / 2));
    EXPECT_EQ(edit->selectedText(), "Auto");

    // Any other value: the click places the cursor as usual.
    spinBox.setValue(42);
    // Clears the earlier selection, so that an empty one afterwards is the click's doing.
    edit->deselect();
    QTest::mouseClick(edit, Qt::LeftButton, {}, QPoint(4, edit->height() / 2));
    EXPECT_EQ(edit->selectedText(), "");
    // The click lands 4 pixels from the left, before the first digit.
    EXPECT_EQ(edit->cursorPosition(), 0);

    // A disabled box passes everything on.
    spinBox.setValue(0);
    edit->deselect();
    edit->setEnabled(false);
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(4, 4), edit->mapToGlobal(QPointF(4, 4)), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(edit, &press);
    EXPECT_EQ(edit->selectedText(), "");
}

namespace {

// Counts the animation's updates.
class Target : public QObject
{
public:
    // Counts and then passes the event on, so QObject still handles the other events as usual.
    bool event(QEvent *event) override
    {
        if (event->type() == QEvent::StyleAnimationUpdate)
            ++updates;
        return QObject::event(event);
    }
    int updates = 0;
};

} // namespace

TEST(ProgressStyleAnimation, TheBarRunsAcrossInOneSecondAndBackInTheNextAtAnySpeed)
{
    // Speeds that divide a second into whole milliseconds; others run a
    // little slower, as the step length is whole milliseconds.
    for (const int speed : {20, 50}) {
        SCOPED_TRACE(speed);
        Target target;
        // The speed is in steps per second: 20 gives steps of 50 ms, 50 gives steps of 20 ms.
        auto *animation = new ProgressStyleAnimation(speed, &target);
        EXPECT_EQ(animation->target(), &target);
        // Qt's value for an undefined duration: the animation runs until it is stopped.
        EXPECT_EQ(animation->duration(), -1);
        std::set<int> positions;
        std::vector<int> trace;
        // Every millisecond is visited, so no step can be missed. The trace samples 0, 500, 1000,
        // 1500 and 2000.
        for (int time = 0; time <= 2000; ++time) {
            animation->setCurrentTime(time);
            positions.insert(animation->progressStep(100));
            if (time % 500 == 0)
                trace.push_back(animation->progressStep(100));
        }
        EXPECT_EQ(trace, (std::vector<int>{0, 50, 100, 50, 0}));
        // The first second rises through one position per step.
        if (speed == 20) {
            // The 20 steps of the first second are 5 apart, which makes 21 positions with both
            // ends. The way back visits the same ones, so the set does not grow.
            EXPECT_EQ(positions.size(), 21u) << "0, 5, .., 100 on the way up";
        }
        // Once per step, none at time 0, which is not past the delay, and
        // the first of the third second at 2000.
        EXPECT_EQ(target.updates, 2 * speed + 1);
    }
}

TEST(StyleAnimation, StopsWhenItsWidgetIsHiddenAndWaitsForTheDelay)
{
    QWidget widget;
    widget.show();
    auto *animation = new StyleAnimation(&widget);
    animation->setDelay(100);
    EXPECT_EQ(animation->delay(), 100);
    animation->start();
    // Still inside the delay of 100, with the widget visible: the animation keeps running.
    animation->setCurrentTime(50);
    EXPECT_EQ(animation->state(), QAbstractAnimation::Running);
    widget.hide();
    // Past the delay, and by now the widget is hidden, so the animation must have stopped.
    animation->setCurrentTime(150);
    EXPECT_EQ(animation->state(), QAbstractAnimation::Stopped);
}

namespace {

// What the retranslation runs, in order, across the form, the widget and
// its hooks.
std::vector<std::string> retranslations;

// Stands in for a form made by Qt's uic, with the two functions such a form has. setupUi must run
// first, since retranslateUi uses the label it creates; the label belongs to the widget.
struct CountingForm
{
    void setupUi(QWidget *widget)
    {
        label = new QLabel(widget);
        ++setups;
    }
    void retranslateUi(QWidget *widget)
    {
        label->setText("Name");
        // Records whether signals were blocked during the call, which cannot be seen afterwards.
        retranslations.push_back(widget->signalsBlocked() ? "form, blocked" : "form");
    }
    QLabel *label = nullptr;
    int setups = 0;
};

class FormWidget : public TranslatableWidget<QWidget, CountingForm>
{
public:
    void retranslate() override { retranslations.push_back("widget"); }
    const CountingForm &form() const { return ui; }
};

// Also records its destruction, so that the order in which hooks are deleted can be checked.
struct RecordingHook : RetranslationHook
{
    explicit RecordingHook(std::string name) : name(std::move(name)) {}
    ~RecordingHook() override { retranslations.push_back("deleted " + name); }
    void retranslate() override { retranslations.push_back(name); }
    std::string name;
};

} // namespace

TEST(TranslatableWidget, RetranslatesWithSignalsBlockedOnPolishAndLanguageChange)
{
    using Texts = std::vector<std::string>;
    retranslations.clear();
    {
        FormWidget widget;
        // The constructor sets up the form but does not translate it: a virtual call from a base
        // constructor would not reach FormWidget's retranslate.
        EXPECT_EQ(widget.form().setups, 1);
        EXPECT_TRUE(retranslations.empty());
        widget.addRetranslationHook(std::make_unique<RecordingHook>("first"));
        // A plain function works as a hook too. It records no deletion, which is why the last
        // check lists just "third" and "first".
        widget.addRetranslationHook([] { retranslations.push_back("second"); });
        widget.addRetranslationHook(std::make_unique<RecordingHook>("third"));

        // Sends the polish event without showing the widget.
        widget.ensurePolished();
        EXPECT_EQ(retranslations, (Texts{"form, blocked", "widget", "first", "second", "third"}));
        EXPECT_FALSE(widget.signalsBlocked());

        retranslations.clear();
        // Blocked beforehand to tell restoring the earlier state from simply unblocking. Blocking
        // stops signals, not events, so the language change still arrives.
        widget.blockSignals(true);
        QEvent change(QEvent::LanguageChange);
        QCoreApplication::sendEvent(&widget, &change);
        EXPECT_EQ(retranslations, (Texts{"form, blocked", "widget", "first", "second", "third"}));
        EXPECT_TRUE(widget.signalsBlocked()) << "the previous blocking comes back";
        EXPECT_EQ(widget.form().label->text(), "Name");
        // Leaves the list empty for what the destructor adds when the scope ends.
        retranslations.clear();
    }
    EXPECT_EQ(retranslations, (Texts{"deleted third", "deleted first"})) << "hooks go newest first";
}
