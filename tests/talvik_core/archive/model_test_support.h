/*
 * The constructor installs a Qt message handler that collects the tester's warnings in a static
 * list, and the destructor reports them. Handler and list are process-wide, so use one
 * CheckedModel at a time.
 */
#pragma once

// Runs QAbstractItemModelTester beside a test and turns every complaint it
// makes into a failure of that test.

#include <QAbstractItemModelTester>
#include <QLoggingCategory>
#include <QMessageLogContext>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <memory>

namespace ModelTest {

class CheckedModel
{
public:
    explicit CheckedModel(QAbstractItemModel *model)
    {
        complaints().clear();
        m_previous = qInstallMessageHandler(&CheckedModel::handler);
        // Created after the handler is in place because the tester already checks the model while
        // it is being constructed.
        m_tester =
            std::make_unique<QAbstractItemModelTester>(model, QAbstractItemModelTester::FailureReportingMode::Warning);
    }
    ~CheckedModel()
    {
        // The tester goes before the handler is restored, so nothing it says is missed.
        m_tester.reset();
        qInstallMessageHandler(m_previous);
        EXPECT_TRUE(complaints().isEmpty()) << complaints().join('\n').toStdString();
    }
    CheckedModel(const CheckedModel &) = delete;
    CheckedModel &operator=(const CheckedModel &) = delete;

private:
    static QStringList &complaints()
    {
        static QStringList list;
        return list;
    }
    static void handler(QtMsgType type, const QMessageLogContext &context, const QString &message)
    {
        // Messages from other categories are dropped while the handler is installed, not passed to
        // the previous one.
        if (type != QtDebugMsg && context.category && QByteArray(context.category).startsWith("qt.modeltest"))
            complaints().append(message);
    }

    QtMessageHandler m_previous = nullptr;
    std::unique_ptr<QAbstractItemModelTester> m_tester;
};

} // namespace ModelTest
