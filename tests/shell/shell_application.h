#pragma once
// The application object of the shell's test program: the real OrvelloApp,
// built once per process with folders of its own (runtime folder for the
// single-instance key, settings, working folders) and without the controller
// network's discovery, and helpers that drive its location.
#include "shell/orvello_app.h"

#include "orvello_test/scripted_prompter.h"
#include "orvello_test/temp_dir.h"

#include <QApplication>
#include <QDate>
#include <QString>
#include <QTime>
#include <QtGlobal>

#include <functional>

namespace Scheduling {
class Event;
}

namespace ShellTest {

inline OrvelloApp &app()
{
    return *OrvelloApp::instance();
}

// Runs the launch work once, without the launch dialog.
void ensureLaunched();

// After the application asked its event loop to end (the launch dialog's
// Exit): true when it did, and the next modal loop of the test runs again.
bool takeExitRequest();

// Closes whatever location is open, without questions.
void closeLocation();

// The open location's user becomes a new account of the level, as a login
// to it makes him; 255 (no users) logs nobody in.
void logInWithNewAccount(int level);

// A new location saved as the file; true when it is open and saved.
bool saveNewLocation(OrvelloTest::ScriptedPrompter &prompter, const QString &path);

// A new playlist, undoable as the user makes one, and a one-hour event that
// plays it, at 20:00 on 15 June 2026 unless told otherwise: the event's id,
// or Archive's no-object id when either could not be made.
quint32 addEventPlayingANewPlaylist(QDate date = QDate(2026, 6, 15), QTime start = QTime(20, 0));
// The same with the event as `shape` makes it from there (its times,
// recurrence, exceptions) before it is added.
quint32 addEventPlayingANewPlaylist(QDate date, QTime start, const std::function<void(Scheduling::Event &)> &shape);

// A project file of revision 1 that holds one controller, serial "0301";
// true when it was written.
bool writeOneControllerProject(const QString &path);

} // namespace ShellTest
