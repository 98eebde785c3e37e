/*
 * Fills one window with Qt and Talvik widgets in contrasting states and passes it to the
 * screenshot check as tamsel_style_gallery. Style, palette and font are set on the application
 * before the first widget is made, so the widgets pick them up without further calls. The popover
 * comes last, because it hangs on a button that must already be on screen, and it is still open
 * when the picture is taken. The cleanup then undoes the popover setup, while the style, palette
 * and font stay set.
 */
#include "application_framework/gui/style/tamsel_breadcrumb_delegate.h"
#include "application_framework/gui/style/tamsel_popover_delegate.h"
#include "application_framework/gui/style/tamsel_style.h"
#include "talvik_widgets/breadcrumb/breadcrumb_widget.h"
#include "talvik_widgets/input/segmented_control.h"
#include "talvik_widgets/popover/popover.h"

#include "orvello_test/screenshot.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

// The standard widgets as the application shows them: the style installed as
// the application object installs it, with its palette and font.
TEST(TamselStyleScreenshot, Gallery)
{
    // setStyle() passes ownership to the application, so there is no delete here; the pointer is
    // kept only to ask for the palette.
    auto *style = new Tamsel::TamselStyle;
    QApplication::setStyle(style);
    QApplication::setPalette(style->standardPalette());
    QApplication::setFont(Tamsel::TamselStyle::standardFont);
    Tamsel::TamselPopoverWidgetDelegate popoverDelegate;
    // The delegate is a local registered by address, so it has to be unregistered before the test
    // returns.
    Talvik::Popover::setDefaultDelegate(&popoverDelegate);

    QWidget window;
    window.setWindowTitle("Application style");
    auto *layout = new QVBoxLayout(&window);

    auto *path = new Talvik::BreadcrumbWidget(&window);
    Tamsel::TamselBreadcrumbDelegate breadcrumbDelegate;
    breadcrumbDelegate.attach(path);
    for (const char *folder : {"Media", "Winter garden", "Projections", "Opening night"})
        path->addBreadcrumb(folder);
    layout->addWidget(path);

    // Made without a parent: addLayout() below puts it under the window's layout, which then owns
    // it.
    auto *top = new QHBoxLayout();
    auto *buttons = new QGroupBox("Buttons", &window);
    auto *buttonLayout = new QGridLayout(buttons);
    auto *sync = new QPushButton("Sync now", buttons);
    sync->setDefault(true);
    auto *disabled = new QPushButton("Disabled", buttons);
    disabled->setEnabled(false);
    buttonLayout->addWidget(sync, 0, 0);
    buttonLayout->addWidget(disabled, 0, 1);
    auto *loop = new QCheckBox("Loop playlist", buttons);
    loop->setChecked(true);
    auto *partial = new QCheckBox("Some outputs", buttons);
    partial->setTristate(true);
    partial->setCheckState(Qt::PartiallyChecked);
    buttonLayout->addWidget(loop, 1, 0);
    buttonLayout->addWidget(partial, 1, 1);
    auto *single = new QRadioButton("Single click", buttons);
    // Radio buttons with the same parent exclude each other, so "Double click" stays unchecked and
    // the picture has both states.
    single->setChecked(true);
    buttonLayout->addWidget(single, 2, 0);
    buttonLayout->addWidget(new QRadioButton("Double click", buttons), 2, 1);
    top->addWidget(buttons);

    auto *inputs = new QGroupBox("Inputs", &window);
    auto *inputLayout = new QGridLayout(inputs);
    auto *combo = new QComboBox(inputs);
    combo->addItems({"1920 × 1080", "1280 × 720", "3840 × 2160"});
    auto *editable = new QComboBox(inputs);
    editable->setEditable(true);
    editable->addItems({"Main stage", "Foyer"});
    auto *width = new QSpinBox(inputs);
    width->setRange(0, 8192);
    width->setSuffix(" px");
    width->setValue(1920);
    auto *fade = new QDoubleSpinBox(inputs);
    // The special text replaces the number while the value is at the minimum. A new QDoubleSpinBox
    // runs from 0 to 99.99 and starts at 0, so it shows "Automatic" and not "0.00 s".
    fade->setSpecialValueText("Automatic");
    fade->setSuffix(" s");
    auto *name = new QLineEdit("Opening night", inputs);
    inputLayout->addWidget(combo, 0, 0);
    inputLayout->addWidget(editable, 0, 1);
    inputLayout->addWidget(width, 1, 0);
    inputLayout->addWidget(fade, 1, 1);
    inputLayout->addWidget(name, 2, 0, 1, 2);
    top->addWidget(inputs);
    layout->addLayout(top);

    auto *segments = new Talvik::SegmentedControl(&window);
    segments->addSegment("Day", 0);
    segments->addSegment("Week", 1);
    segments->addSegment("Month", 2);
    segments->setCurrentIndex(1);
    auto *segmentRow = new QHBoxLayout();
    segmentRow->addWidget(segments);
    segmentRow->addStretch();
    auto *more = new QPushButton("More…", &window);
    segmentRow->addWidget(more);
    layout->addLayout(segmentRow);

    auto *tabs = new QTabWidget(&window);
    auto *progressPage = new QWidget;
    auto *progressLayout = new QGridLayout(progressPage);
    auto *done = new QProgressBar(progressPage);
    done->setValue(65);
    done->setTextVisible(false);
    auto *busy = new QProgressBar(progressPage);
    // Minimum and maximum both 0 put a QProgressBar in its busy state, with no percentage to show.
    busy->setRange(0, 0);
    busy->setTextVisible(false);
    auto *labelled = new QProgressBar(progressPage);
    labelled->setValue(40);
    auto *vertical = new QProgressBar(progressPage);
    vertical->setOrientation(Qt::Vertical);
    vertical->setValue(30);
    vertical->setTextVisible(false);
    auto *horizontalScroll = new QScrollBar(Qt::Horizontal, progressPage);
    horizontalScroll->setRange(0, 100);
    // The page step sets the slider's length in Qt's usual formula, page step / (range + page
    // step): here 30 / 130, about 23% of the groove, and 20 / 120, about 17%, for the vertical
    // bar.
    horizontalScroll->setPageStep(30);
    horizontalScroll->setValue(20);
    auto *verticalScroll = new QScrollBar(Qt::Vertical, progressPage);
    verticalScroll->setRange(0, 100);
    verticalScroll->setPageStep(20);
    verticalScroll->setValue(60);
    progressLayout->addWidget(new QLabel("Build", progressPage), 0, 0);
    progressLayout->addWidget(done, 0, 1);
    progressLayout->addWidget(new QLabel("Waiting", progressPage), 1, 0);
    progressLayout->addWidget(busy, 1, 1);
    progressLayout->addWidget(new QLabel("Sync", progressPage), 2, 0);
    progressLayout->addWidget(labelled, 2, 1);
    progressLayout->addWidget(horizontalScroll, 3, 1);
    progressLayout->addWidget(vertical, 0, 2, 4, 1);
    progressLayout->addWidget(verticalScroll, 0, 3, 4, 1);
    tabs->addTab(progressPage, "Progress");
    tabs->addTab(new QWidget, "Controllers");
    tabs->addTab(new QWidget, "Schedule");
    layout->addWidget(tabs, 1);

    auto *popoverContent = new QLabel("A popover with its arrow\nand close button");
    popoverContent->setContentsMargins(4, 4, 4, 4);
    window.resize(800, 600);
    window.show();
    // The popover is placed against the rectangle of the "More…" button, so the window has to be
    // laid out and on screen first.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    const Talvik::Popover::Handle handle =
        Talvik::Popover::show(popoverContent, more, more->rect(), Qt::BottomEdge, true);
    EXPECT_TRUE(handle.isOpen());

    OrvelloTest::expectScreenshot(window, "tamsel_style_gallery", QSize(800, 600));
    // Popovers are closed before the default delegate is withdrawn, so none is still open when
    // popoverDelegate goes out of scope.
    Talvik::Popover::closeAll();
    Talvik::Popover::setDefaultDelegate(nullptr);
    // The label has no parent in this test, which therefore deletes it itself, after the popover
    // that showed it is closed.
    delete popoverContent;
}
