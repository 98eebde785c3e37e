#include "application_framework/gui/single_instance/single_instance.h"

#include "orvello_test/child_process.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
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

QString uniqueKey()
{
    return QStringLiteral("OrvelloTest-%1").arg(QUuid::createUuid().toString(QUuid::Id128));
}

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

// Copies with runtime folders of their own (other users, other sessions)
// never meet, even under the same key: a file handed over goes to the copy
// that holds the lock beside the sender's.
TEST(SingleInstance, CopiesWithTheirOwnRuntimeFoldersNeverMeet)
{
    const QByteArray previous =
        qEnvironmentVariableIsSet("XDG_RUNTIME_DIR") ? qgetenv("XDG_RUNTIME_DIR") : QByteArray();
    QTemporaryDir first, second;
    for (const QTemporaryDir *dir : {&first, &second})
        QFile::setPermissions(dir->path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QString key = uniqueKey();

    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(first.path()));
    Talvik::SingleInstance firstCopy(key);
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(second.path()));
    Talvik::SingleInstance secondCopy(key);
    EXPECT_TRUE(firstCopy.isUnique());
    EXPECT_TRUE(secondCopy.isUnique());

    QStringList toFirst, toSecond;
    QObject::connect(&firstCopy, &Talvik::SingleInstance::fileOpenRequested,
                     [&](const QString &path) { toFirst << path; });
    QObject::connect(&secondCopy, &Talvik::SingleInstance::fileOpenRequested,
                     [&](const QString &path) { toSecond << path; });

    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(first.path()));
    {
        Talvik::SingleInstance later(key);
        EXPECT_FALSE(later.isUnique());
        EXPECT_TRUE(later.sendFile(QStringLiteral("/shows/first.ovl")));
    }
    for (int i = 0; i < 200 && toFirst.isEmpty(); ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    EXPECT_EQ(toFirst, QStringList{QStringLiteral("/shows/first.ovl")});
    EXPECT_TRUE(toSecond.isEmpty());
    if (previous.isNull())
        qunsetenv("XDG_RUNTIME_DIR");
    else
        qputenv("XDG_RUNTIME_DIR", previous);
}
