#include "application_framework/gui/single_instance/single_instance.h"

#include "test_application.h"

#include "orvello_test/child_process.h"
#include "orvello_test/scripted_prompter.h"
#include "orvello_test/settings_scope.h"
#include "orvello_test/temp_dir.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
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

// The user of the running copy, slow to answer: each question runs a nested
// event loop, as a message box does, until the test says the answer is given
// (the file named by the test exists), and only then gives its answer.
class SlowUser : public OrvelloTest::ScriptedPrompter
{
public:
    explicit SlowUser(QString answerGiven) : m_answerGiven(std::move(answerGiven)) {}

    Talvik::PromptButton question(const Talvik::PromptMessage &message, Talvik::PromptButtons buttons,
                                  Talvik::PromptButton defaultButton) override
    {
        std::printf("asked %s\n", qPrintable(message.title));
        std::fflush(stdout);
        QEventLoop loop;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
            if (QFileInfo::exists(m_answerGiven))
                loop.quit();
        });
        poll.start(20);
        loop.exec();
        return ScriptedPrompter::question(message, buttons, defaultButton);
    }

private:
    QString m_answerGiven;
};

// The application with unsaved work: a later start hands it a saved location,
// the copy asks whether to save, and opens the file after the answer.
const OrvelloTest::ChildMode handOverDuringQuestion("single-instance-question", [](const QStringList &arguments) {
    const QString key = arguments.value(0);
    const QString folder = arguments.value(1);
    OrvelloTest::SettingsScope settings;
    SlowUser user(folder + QStringLiteral("/answered"));
    AppTest::app().reset(folder + QStringLiteral("/projects"));
    ProgressHandler progress;
    AppTest::app().applicationLaunched(progress);
    const QString saved = folder + QStringLiteral("/saved.ovtest");
    user.answerSaveFile(saved);
    if (!AppTest::app().newProject() || !AppTest::app().saveProject() || !AppTest::app().newProject())
        return 7;
    AppTest::app().setProjectModified(true);

    Talvik::SingleInstance guard(key);
    if (!guard.isUnique())
        return 3;
    AppTest::app().listenForOtherStarts(guard);
    QObject::connect(&AppTest::app(), &TalvikApp::projectPathChanged, [](const QString &path) {
        if (path.isEmpty())
            return;
        std::printf("opened %s\n", qPrintable(path));
        std::fflush(stdout);
        QCoreApplication::exit(0);
    });
    user.answer(Talvik::PromptButton::Discard);
    std::printf("ready %s\n", qPrintable(saved));
    std::fflush(stdout);
    QTimer::singleShot(60000, [] { QCoreApplication::exit(4); });
    const int code = QCoreApplication::exec();
    AppTest::app().reset(folder + QStringLiteral("/projects"));
    return code;
});

// A later start without a file only asks the running copy to come forward.
const OrvelloTest::ChildMode activationListener("single-instance-activation", [](const QStringList &arguments) {
    Talvik::SingleInstance guard(arguments.value(0));
    if (!guard.isUnique())
        return 3;
    QObject::connect(&guard, &Talvik::SingleInstance::fileOpenRequested, [](const QString &path) {
        std::printf("open %s\n", qPrintable(path));
        std::fflush(stdout);
    });
    QObject::connect(&guard, &Talvik::SingleInstance::activationRequested, [] {
        std::printf("activate\n");
        std::fflush(stdout);
        QCoreApplication::exit(0);
    });
    std::printf("ready\n");
    std::fflush(stdout);
    QTimer::singleShot(60000, [] { QCoreApplication::exit(4); });
    return QCoreApplication::exec();
});

const OrvelloTest::ChildMode laterStartWithoutFile("single-instance-later-bare", [](const QStringList &arguments) {
    Talvik::SingleInstance guard(arguments.value(0));
    if (guard.isUnique())
        return 5;
    return guard.sendActivation() ? 0 : 6;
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

namespace {

// Sets an environment variable for a scope, or unsets it (a null value), and
// gives back what it was.
class ScopedVariable
{
public:
    ScopedVariable(const char *name, const QByteArray &value)
        : m_name(name), m_wasSet(qEnvironmentVariableIsSet(name)), m_previous(qgetenv(name))
    {
        set(value);
    }
    ~ScopedVariable()
    {
        if (m_wasSet)
            qputenv(m_name, m_previous);
        else
            qunsetenv(m_name);
    }
    ScopedVariable(const ScopedVariable &) = delete;
    ScopedVariable &operator=(const ScopedVariable &) = delete;

    void set(const QByteArray &value)
    {
        if (value.isNull())
            qunsetenv(m_name);
        else
            qputenv(m_name, value);
    }

private:
    const char *m_name;
    bool m_wasSet;
    QByteArray m_previous;
};

} // namespace

// Without XDG_RUNTIME_DIR every copy of one user shares Qt's fallback folder
// in the temporary folder. A copy on another display, or in another login
// without a display, is a copy of its own; a start on the same display
// (however its name is written) hands its file to the copy there.
TEST(SingleInstance, WithoutARuntimeFolderEachDisplayAndEachLoginHasItsOwnCopy)
{
    ScopedVariable runtime("XDG_RUNTIME_DIR", QByteArray());
    ScopedVariable wayland("WAYLAND_DISPLAY", QByteArray());
    ScopedVariable display("DISPLAY", ":91");
    ScopedVariable session("XDG_SESSION_ID", "7");
    const QString key = uniqueKey();

    Talvik::SingleInstance onFirst(key);
    display.set(":92");
    Talvik::SingleInstance onSecond(key);
    display.set(QByteArray());
    Talvik::SingleInstance firstLogin(key);
    session.set("8");
    Talvik::SingleInstance secondLogin(key);
    EXPECT_TRUE(onFirst.isUnique());
    EXPECT_TRUE(onSecond.isUnique());
    EXPECT_TRUE(firstLogin.isUnique());
    EXPECT_TRUE(secondLogin.isUnique());

    QStringList toFirst, toSecond;
    QObject::connect(&onFirst, &Talvik::SingleInstance::fileOpenRequested,
                     [&](const QString &path) { toFirst << path; });
    QObject::connect(&onSecond, &Talvik::SingleInstance::fileOpenRequested,
                     [&](const QString &path) { toSecond << path; });
    session.set("9");
    for (const char *name : {":91.0", "unix:91"}) {
        SCOPED_TRACE(name);
        display.set(name);
        Talvik::SingleInstance later(key);
        EXPECT_FALSE(later.isUnique());
        EXPECT_TRUE(later.sendFile(QStringLiteral("/shows/%1.ovl").arg(QLatin1String(name))));
    }
    for (int i = 0; i < 200 && toFirst.size() < 2; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    EXPECT_EQ(toFirst, (QStringList{QStringLiteral("/shows/:91.0.ovl"), QStringLiteral("/shows/unix:91.ovl")}));
    EXPECT_TRUE(toSecond.isEmpty());
}

// The running copy asks a question in a nested event loop while the file is
// handed over and the later start goes: the socket the path came on must not
// be deleted under the read that brought it.
TEST(SingleInstance, AFileHandedOverWhileTheRunningCopyAsksOpensAfterTheAnswer)
{
    const QString key = uniqueKey();
    OrvelloTest::TempDir folder;
    std::unique_ptr<QProcess> running =
        OrvelloTest::startChild(QStringLiteral("single-instance-question"), {key, folder.path()});
    const QString saved = folder.filePath(QStringLiteral("saved.ovtest"));
    ASSERT_TRUE(OrvelloTest::waitForChildLine(*running, "ready " + saved.toUtf8()));

    std::unique_ptr<QProcess> later = OrvelloTest::startChild(QStringLiteral("single-instance-later"), {key, saved});
    ASSERT_TRUE(later->waitForFinished(30000));
    EXPECT_EQ(later->exitCode(), 0);
    ASSERT_TRUE(OrvelloTest::waitForChildLine(*running, "asked"));
    folder.writeFile(QStringLiteral("answered"), "Discard");

    EXPECT_TRUE(OrvelloTest::waitForChildLine(*running, "opened " + saved.toUtf8()));
    ASSERT_TRUE(running->waitForFinished(30000));
    EXPECT_EQ(running->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(running->exitCode(), 0);
}

TEST(SingleInstance, ASecondStartWithoutAFileAsksTheRunningCopyToComeForward)
{
    const QString key = uniqueKey();
    std::unique_ptr<QProcess> running = OrvelloTest::startChild(QStringLiteral("single-instance-activation"), {key});
    ASSERT_TRUE(OrvelloTest::waitForChildLine(*running, "ready"));
    std::unique_ptr<QProcess> later = OrvelloTest::startChild(QStringLiteral("single-instance-later-bare"), {key});
    ASSERT_TRUE(later->waitForFinished(30000));
    EXPECT_EQ(later->exitCode(), 0);
    EXPECT_TRUE(OrvelloTest::waitForChildLine(*running, "activate"));
    ASSERT_TRUE(running->waitForFinished(30000));
    EXPECT_EQ(running->exitCode(), 0);
    EXPECT_FALSE(running->readAllStandardOutput().contains("open"));
}
