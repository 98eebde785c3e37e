/*
 * Sets up the management pane, the login overlay and a table of progress cells, and passes each to
 * expectScreenshot() with a name and a fixed size. The login tests run a NodeController against a
 * simulated controller on a loopback address, and wait until the node is known before they point
 * the overlay at it. The progress cells are drawn by a delegate that sends ProgressVariant data to
 * paintProgressVariant() and leaves other data to Qt.
 */
#include "shell_views_kit/node_login_widget.h"
#include "shell_views_kit/object_management_widget.h"
#include "shell_views_kit/progress_variant.h"

#include "controller_network/devices/device_model_tables.h"
#include "controller_network/node_controller.h"
#include "application_framework/gui/password/password_widget.h"
#include "talvik_widgets/lists/shrink_wrapped_list_view.h"

#include "orvello_test/screenshot.h"
#include "orvello_test/sim_controller.h"
#include "orvello_test/wait_until.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QStandardItemModel>
#include <QStyledItemDelegate>
#include <QHeaderView>
#include <QTableView>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

// Opening and deleting do nothing here, since only the look of the pane is captured.
class Pane : public ObjectManagementWidget
{
public:
    Pane() : ObjectManagementWidget(50) {}

protected:
    void openObject(const QModelIndex &) override {}
    int objectId(const QModelIndex &index) const override { return index.data(Qt::UserRole + 1).toInt(); }
    void deleteObjects(const BitSet &) override {}
    QString typeName() const override { return QStringLiteral("Panorama"); }
};

TEST(ShellViewsKitScreenshot, ManagementPane)
{
    QStandardItemModel model;
    const char *names[] = {"Main hall", "Foyer", "Garden stage", "Bar ceiling", "Entrance arch"};
    int id = 1;
    for (const char *name : names) {
        auto *item = new QStandardItem(QString::fromLatin1(name));
        item->setData(id++, Qt::UserRole + 1);
        model.appendRow(item);
    }
    Pane pane;
    pane.setModel(&model);
    // Selects "Foyer", so the picture includes a highlighted row.
    pane.listView()->selectionModel()->select(pane.listView()->model()->index(1, 0), QItemSelectionModel::Select);
    OrvelloTest::expectScreenshot(pane, QStringLiteral("object_management_pane"), QSize(320, 420));
}

TEST(ShellViewsKitScreenshot, LoginOverlay)
{
    installDeviceModelTables();
    OrvelloTest::SimOptions options;
    options.serial = QStringLiteral("0042");
    // Each login test has its own serial and loopback address, which keeps the two simulators
    // apart.
    OrvelloTest::SimController sim(options);
    ASSERT_TRUE(sim.listen(QHostAddress(QStringLiteral("127.0.0.42"))));
    NodeController controller;
    // The address and port are read back from the simulator after listen(), so the controller is
    // sent to where it really listens.
    controller.setDirectAddresses({sim.address().toString() + QLatin1Char(':') + QString::number(sim.port())});
    // Built from the serial the simulator was given; with any other serial hasNode() would never
    // become true.
    const Forvane::NodeKey key(Forvane::HardwareType(1), options.serial);
    ASSERT_TRUE(OrvelloTest::waitUntil([&] { return controller.hasNode(key); }, 5000));

    QWidget host;
    auto *layout = new QVBoxLayout(&host);
    auto *table = new QTableView(&host);
    // setModel() does not take ownership, so the table is made the model's parent and deletes it.
    auto *rows = new QStandardItemModel(4, 3, table);
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 3; ++column)
            rows->setItem(row, column, new QStandardItem(QStringLiteral("Controller %1.%2").arg(row).arg(column)));
    table->setModel(rows);
    layout->addWidget(table);
    // A child of the host but not part of its layout, so it can cover the table. It is created
    // after the table and therefore stacked above it.
    auto *overlay = new NodeLoginWidget(&controller, &host);
    overlay->setNode(key);
    overlay->show();
    OrvelloTest::expectScreenshot(host, QStringLiteral("controller_login_overlay"), QSize(640, 480));
}

// The overlay after a refused password: it says so under the password.
TEST(ShellViewsKitScreenshot, LoginOverlayAfterAWrongPassword)
{
    installDeviceModelTables();
    OrvelloTest::SimOptions options;
    options.serial = QStringLiteral("0043");
    // With no groups granted the simulator turns the login down, which is the answer this test
    // needs.
    options.grantedGroups = 0;
    OrvelloTest::SimController sim(options);
    ASSERT_TRUE(sim.listen(QHostAddress(QStringLiteral("127.0.0.43"))));
    NodeController controller;
    controller.setDirectAddresses({sim.address().toString() + QLatin1Char(':') + QString::number(sim.port())});
    const Forvane::NodeKey key(Forvane::HardwareType(1), options.serial);
    // Being known is not enough here: this test really sends a login, so it also waits for the
    // connection.
    ASSERT_TRUE(OrvelloTest::waitUntil(
        [&] { return controller.hasNode(key) && controller.getNodeInfo(key).has(NodeInfo::Connected); }, 5000));

    QWidget host;
    host.resize(640, 480);
    auto *overlay = new NodeLoginWidget(&controller, &host);
    // The host is shown before anything is typed. The wait below also depends on it, as
    // isVisible() stays false for a label inside a hidden window.
    host.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    overlay->setNode(key);
    overlay->show();
    QTest::keyClicks(overlay->userEdit(), QStringLiteral("operator"));
    QTest::keyClicks(overlay->passwordEdit()->lineEdit(), QStringLiteral("guess"));
    // Return in the password field sends the login, with no button involved.
    QTest::keyClick(overlay->passwordEdit()->lineEdit(), Qt::Key_Return);
    // The refusal comes back from the event loop.
    ASSERT_TRUE(
        OrvelloTest::waitUntil([&] { return overlay->errorLabel()->isVisible(); }, 4 * NodeController::kLoginWaitMs));
    OrvelloTest::expectScreenshot(host, QStringLiteral("controller_login_overlay_refused"), QSize(640, 480));
}

class ProgressDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        const QVariant data = index.data();
        // Looks at the data and not at the column, so progress and plain text can share one
        // column.
        if (data.canConvert<ProgressVariant>())
            paintProgressVariant(data, painter, option);
        else
            QStyledItemDelegate::paint(painter, option, index);
    }
};

TEST(ShellViewsKitScreenshot, SyncProgressCells)
{
    QStandardItemModel model(4, 1);
    // In order: a share of 33%, a full bar, a bar with no known maximum, and one with a maximum
    // that still stands at 0%.
    const ProgressVariant values[] = {{1, 3, QStringLiteral("Sending")},
                                      {200, 200, QString()},
                                      {5, 0, QStringLiteral("Waiting")},
                                      {0, 10, QString()}};
    for (int row = 0; row < 4; ++row) {
        auto *item = new QStandardItem;
        // The struct itself is stored as display data, which is what the delegate's index.data()
        // returns.
        item->setData(QVariant::fromValue(values[row]), Qt::DisplayRole);
        model.setItem(row, 0, item);
    }
    QTableView view;
    view.setModel(&model);
    // setItemDelegate() does not take ownership either; the view deletes the delegate as its
    // parent.
    view.setItemDelegate(new ProgressDelegate(&view));
    view.horizontalHeader()->setStretchLastSection(true);
    view.verticalHeader()->setDefaultSectionSize(34);
    OrvelloTest::expectScreenshot(view, QStringLiteral("sync_progress_cells"), QSize(400, 200));
}

} // namespace
