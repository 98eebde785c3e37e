/*
 * Builds three windows of small widgets and compares each with a stored picture: a property panel
 * with further controls, a progress overlay, and a decorated list beside reorderable rows. The
 * helper classes provide the least that the widgets need to be seen in use: a fixed property
 * model, a panel that shows it, a painted decoration and a row. Each test installs the style
 * before it creates a widget, waits until the window is exposed and only then takes the picture.
 */
#include "application_framework/gui/style/tamsel_style.h"
#include "application_framework/gui/widgets/abstract_properties_widget.h"
#include "application_framework/gui/widgets/action_group_label.h"
#include "application_framework/gui/widgets/auto_raise_combo_box.h"
#include "application_framework/gui/widgets/progress_overlay_widget.h"
#include "application_framework/gui/widgets/stepped_spin_box.h"
#include "talvik_widgets/containers/reorderable_widget_container.h"
#include "talvik_widgets/delegates/decorated_delegate.h"
#include "talvik_widgets/delta_spin_box.h"

#include "orvello_test/screenshot.h"

#include <QApplication>
#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QPainter>
#include <QStandardItemModel>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

void installStyle()
{
    auto *style = new Tamsel::TamselStyle;
    // The application takes ownership of the style, so it is not deleted here.
    QApplication::setStyle(style);
    QApplication::setPalette(style->standardPalette());
    QApplication::setFont(Tamsel::TamselStyle::standardFont);
}

// Four properties of a content item: name, x, opacity, loop; x has no single
// value (two items differ), opacity cannot be edited.
class ItemModel : public Talvik::Deprecated::AbstractPropertyModel
{
public:
    // Four properties, so the valid ids are 0 to 3. The panel uses the same numbers.
    ItemModel() : AbstractPropertyModel(4) {}
    QVariant value(uint propertyId) const override
    {
        switch (propertyId) {
        case 0: return QStringLiteral("Foyer projection");
        case 2: return 0.75;
        case 3: return true;
        // Id 1, the x position, ends here too: an invalid QVariant is how the model says that
        // there is no single value.
        default: return {};
        }
    }
    // Empty flags for id 2 lack the lowest bit, which the panel tests to decide whether an editor
    // is enabled.
    Flags flags(uint propertyId) const override { return propertyId == 2 ? Flags() : defaultFlags; }
};

// Ties each editor to a property id. The connect calls in the constructor link the editors to the
// model's properties, and the two overrides bring values and flags back into them. The ids in the
// connect calls, the switch and the editors array must agree with each other and with the model.
class ItemPanel : public AbstractPropertiesWidget
{
public:
    explicit ItemPanel(QWidget *parent) : AbstractPropertiesWidget(parent)
    {
        auto *form = new QFormLayout(this);
        name = new QLineEdit(this);
        x = new Talvik::DeltaSpinBox(this);
        x->setRange(-10000, 10000);
        x->setSuffix(" px");
        opacity = new Talvik::DeltaDoubleSpinBox(this);
        opacity->setRange(0, 1);
        opacity->setSingleStep(0.05);
        loop = new QCheckBox("Loop", this);
        form->addRow("Name", name);
        form->addRow("X", x);
        form->addRow("Opacity", opacity);
        form->addRow("", loop);
        connectLineEdit(name, 0, false);
        connectSpinBox(x, 1, false);
        connectDoubleSpinBox(opacity, 2, false);
        connectCheckBox(loop, 3);
    }

protected:
    void propertyValueChanged(int property, const QVariant &value) override
    {
        switch (property) {
        case 0: name->setText(value.toString()); break;
        // The QVariant is handed on whole. Converting it to a number here would turn the missing
        // value of x into a plain 0.
        case 1: setSpinBoxValueSilently(x, value); break;
        case 2: setDoubleSpinBoxValueSilently(opacity, value); break;
        case 3: setCheckBoxValue(loop, value); break;
        }
    }
    void propertyFlagsChanged(int property, uint flags) override
    {
        // The position in this array is the property id, so the order matters, and the range check
        // below guards the access.
        QWidget *editors[] = {name, x, opacity, loop};
        if (property >= 0 && property < 4)
            editors[property]->setEnabled(flags & 1);
    }

private:
    QLineEdit *name;
    Talvik::DeltaSpinBox *x;
    Talvik::DeltaDoubleSpinBox *opacity;
    QCheckBox *loop;
};

// A square in the item's colour, as lists of playlists mark their state.
class StateIndicator : public Talvik::DecoratedDelegate::Decoration
{
public:
    explicit StateIndicator(int size) : Decoration(size, size) {}
    void paint(QPainter *painter, const QStyleOptionViewItem &, const QModelIndex &index) const override
    {
        // Painting starts at 0, 0, so the painter has to arrive already moved to the decoration's
        // place. The colour is the one the test stores under Qt::UserRole.
        painter->fillRect(QRect(0, 0, width(), height()), index.data(Qt::UserRole).value<QColor>());
    }
};

// A row with a name on the left and a duration on the right; the stretch between them takes up the
// spare width.
class RowWidget : public Talvik::ReorderableWidget
{
public:
    // The container goes to the base class, so creating a row is enough to put it there and the
    // test makes no separate call to add it.
    RowWidget(Talvik::ReorderableWidgetContainer *container, const QString &text) : ReorderableWidget(container)
    {
        auto *layout = new QHBoxLayout(this);
        layout->addWidget(new QLabel(text, this));
        layout->addStretch();
        layout->addWidget(new QLabel("00:30", this));
    }
};

} // namespace

// The small widgets as a view shows them: a property panel over a model with
// a mixed value and a locked property, a caption over a group of actions, a
// stepped count and combo boxes with and without their frame.
TEST(SmallWidgetsScreenshot, Panel)
{
    installStyle();
    QWidget window;
    window.setWindowTitle("Small widgets");
    auto *layout = new QVBoxLayout(&window);

    ItemModel model;
    auto *panel = new ItemPanel(&window);
    // The editors get their contents from the model alone; the test sets none of them directly.
    panel->setModel(&model);
    layout->addWidget(panel);

    layout->addWidget(new ActionGroupLabel("Transitions", &window));
    auto *actions = new QHBoxLayout;
    for (const char *text : {"Fade", "Wipe", "Cut"}) {
        auto *button = new QToolButton(&window);
        button->setText(text);
        actions->addWidget(button);
    }
    actions->addStretch();
    layout->addLayout(actions);

    auto *row = new QHBoxLayout;
    auto *repeats = new SteppedSpinBox(&window);
    repeats->setSingleStep(10);
    repeats->setValue(3);
    repeats->setSuffix(" times");
    row->addWidget(new QLabel("Repeat", &window));
    row->addWidget(repeats);
    auto *quiet = new AutoRaiseComboBox(&window);
    quiet->addItems({"Every day", "Weekdays", "Weekends"});
    auto *framed = new AutoRaiseComboBox(&window);
    framed->addItems({"Main stage", "Foyer"});
    // Only this box changes the setting; the other one keeps its default, so the picture shows
    // both looks side by side.
    framed->setAutoRaise(false);
    row->addWidget(quiet);
    row->addWidget(framed);
    row->addStretch();
    layout->addLayout(row);
    layout->addStretch();

    window.resize(420, 320);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    OrvelloTest::expectScreenshot(window, "small_widgets", QSize(420, 320));
}

// The overlay over a window during a long operation, the window's contents
// dimmed behind the panel.
TEST(SmallWidgetsScreenshot, ProgressOverlay)
{
    installStyle();
    QWidget window;
    window.setWindowTitle("Progress overlay");
    auto *layout = new QVBoxLayout(&window);
    auto *list = new QListWidget(&window);
    list->addItems({"Opening night.orv", "Winter garden.orv", "Foyer loop.orv", "Rehearsal.orv"});
    layout->addWidget(list);
    layout->addWidget(new QPushButton("Sync now", &window));

    window.resize(560, 380);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // Created once the window has its final size, and declared after it, so the overlay is
    // destroyed while the window still exists.
    ProgressOverlayWidget overlay(&window);
    overlay.setText("Saving location", "Writing panoramas");
    overlay.setProgress(35, 100);
    // The test does not call show, so the overlay must have become visible by itself by the time
    // its text and a progress of 35 out of 100 are set.
    ASSERT_TRUE(overlay.isVisible());
    OrvelloTest::expectScreenshot(window, "progress_overlay", QSize(560, 380));
}

// A list with decorations in both strips beside rows that can be dragged into
// another order.
TEST(SmallWidgetsScreenshot, DecoratedListAndReorderableRows)
{
    installStyle();
    QWidget window;
    window.setWindowTitle("Lists");
    auto *layout = new QHBoxLayout(&window);

    QStandardItemModel model;
    const std::pair<const char *, QColor> playlists[] = {
        {"Morning loop", QColor(60, 170, 90)},
        {"Opening night", QColor(230, 140, 30)},
        {"Foyer ambience", QColor(60, 120, 220)},
        {"Emergency", QColor(210, 50, 50)},
    };
    for (const auto &[name, colour] : playlists) {
        auto *item = new QStandardItem(name);
        item->setData(colour, Qt::UserRole);
        model.appendRow(item);
    }
    auto *list = new QListView(&window);
    list->setModel(&model);
    // setItemDelegate does not take ownership, so the list is made the delegate's parent and
    // deletes it.
    auto *delegate = new Talvik::DecoratedDelegate::Delegate(list);
    // Half the height of a text line keeps the square in proportion to the font; a height of 17
    // gives 8, as the division drops the remainder.
    const int indicator = list->fontMetrics().height() / 2;
    delegate->setLeftDecoration(new StateIndicator(indicator));
    list->setItemDelegate(delegate);
    // Picks the second row, "Opening night", so the picture includes a selected row. This has to
    // follow setModel, which gives the view a fresh selection.
    list->setCurrentIndex(model.index(1, 0));
    layout->addWidget(list);

    auto *rows = new Talvik::ReorderableWidgetContainer(&window);
    // The rows are created in the order in which they should appear, and no pointer to them is
    // kept here.
    for (const char *name : {"Intro", "Panorama sweep", "Logo sting", "Credits"})
        new RowWidget(rows, name);
    layout->addWidget(rows);

    window.resize(540, 220);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    OrvelloTest::expectScreenshot(window, "decorated_list_and_rows", QSize(540, 220));
}
