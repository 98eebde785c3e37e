#pragma once

#include <functional>

class OrvelloApp;

// The program's run: builds the application object, runs its event loop and
// takes it down. A failure while the application object is built is logged
// and shown, and the run ends with 1; a copy refused because another one
// runs ends with 0 without an event loop.
using ApplicationMaker = std::function<OrvelloApp *(int &argc, char **argv)>;
int runOrvello(int &argc, char **argv, const ApplicationMaker &make);
