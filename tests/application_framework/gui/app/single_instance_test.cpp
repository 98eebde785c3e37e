#include "application_framework/gui/single_instance/single_instance.h"

#include "orvello_test/child_process.h"

#include <QCoreApplication>
#include <QTimer>
#include <QUuid>

#include <gtest/gtest.h>

#include <cstdio>
#include <signal.h>

namespace {

// Holds the key, says so, and reports every file handed over until killed.
const OrvelloTest::ChildMode runningCopy("single-instance-running", [](const QStringList &arguments) {
    Talvik::SingleInstance guard(arguments.value(0));
    if (!guard.isUnique()) {
        std::printf("not unique\n");
        std::fflush(stdout);
        return 3;
    }
    QObject::connect(&guard, &Talvik::SingleInstance::fileOpenRequested, [](const QString &path) {
        if (path == QStringLiteral("quit"))
            QCoreApplication::exit(0);
        std::printf("open %s\n", qPrintable(path));
        std::fflush(stdout);
    });
    std::printf("ready\n");
    std::fflush(stdout);
    QTimer::singleShot(60000, [] { QCoreApplication::exit(4); });
    return QCoreApplication::exec();
});

// A later start given a file: hands it over and ends with 0, or says it
// found itself alone.
const OrvelloTest::ChildMode laterStart("single-instance-later", [](const QStringList &arguments) {
    Talvik::SingleInstance guard(arguments.value(0));
    if (guard.isUnique()) {
        std::printf("alone\n");
        std::fflush(stdout);
        return 5;
    }
    return guard.sendFile(arguments.value(1)) ? 0 : 6;
});

QString uniqueKey() { return QStringLiteral("OrvelloTest-%1").arg(QUuid::createUuid().toString(QUuid::Id128)); }

} // namespace

TEST(SingleInstance, ASecondStartHandsItsFileToTheRunningCopyAndEnds)
{
    const QString key = uniqueKey();
    std::unique_ptr<QProcess> running = OrvelloTest::startChild(QStringLiteral("single-instance-running"), {key});
    ASSERT_TRUE(OrvelloTest::waitForChildLine(*running, "ready"));

    // In this process too the key is taken.
    {
        Talvik::SingleInstance guard(key);
        EXPECT_FALSE(guard.isUnique());
        EXPECT_THROW(Talvik::SingleInstance(key, true), Talvik::SingleInstance::InstanceNotUniqueException);
    }

    const QString path = QStringLiteral("/tmp/some show.ovtest");
    std::unique_ptr<QProcess> later = OrvelloTest::startChild(QStringLiteral("single-instance-later"), {key, path});
    ASSERT_TRUE(later->waitForFinished(30000));
    EXPECT_EQ(later->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(later->exitCode(), 0);
    EXPECT_TRUE(later->readAllStandardOutput().isEmpty());
    EXPECT_TRUE(OrvelloTest::waitForChildLine(*running, "open " + path.toUtf8()));

    // A copy killed outright leaves its lock and socket behind; the next
    // start takes both over.
    ::kill(pid_t(running->processId()), SIGKILL);
    ASSERT_TRUE(running->waitForFinished(30000));
    std::unique_ptr<QProcess> next = OrvelloTest::startChild(QStringLiteral("single-instance-running"), {key});
    ASSERT_TRUE(OrvelloTest::waitForChildLine(*next, "ready"));
    std::unique_ptr<QProcess> again = OrvelloTest::startChild(QStringLiteral("single-instance-later"), {key, path});
    ASSERT_TRUE(again->waitForFinished(30000));
    EXPECT_EQ(again->exitCode(), 0);
    EXPECT_TRUE(OrvelloTest::waitForChildLine(*next, "open " + path.toUtf8()));
    // Ended cleanly, it leaves no lock behind.
    std::unique_ptr<QProcess> quit =
        OrvelloTest::startChild(QStringLiteral("single-instance-later"), {key, QStringLiteral("quit")});
    ASSERT_TRUE(quit->waitForFinished(30000));
    ASSERT_TRUE(next->waitForFinished(30000));
    EXPECT_EQ(next->exitCode(), 0);
}

TEST(SingleInstance, TheFirstCopyIsUniqueAndReleasesTheKeyWhenItEnds)
{
    const QString key = uniqueKey();
    {
        Talvik::SingleInstance guard(key, true);
        EXPECT_TRUE(guard.isUnique());
    }
    Talvik::SingleInstance again(key);
    EXPECT_TRUE(again.isUnique());
}
