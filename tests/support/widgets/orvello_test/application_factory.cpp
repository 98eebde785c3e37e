/*
 * Keeps one process-wide factory; a later registration replaces an earlier one.
 */
#include "orvello_test/application_factory.h"

namespace OrvelloTest {

namespace {
MakeApplication &registered()
{
    // Built on first use, so a static initialiser in another file cannot reach it unconstructed.
    static MakeApplication make;
    return make;
}
} // namespace

ApplicationFactory::ApplicationFactory(MakeApplication make)
{
    registered() = std::move(make);
}

std::unique_ptr<QApplication> makeApplication(int &argc, char **argv)
{
    if (registered())
        return registered()(argc, argv);
    return std::make_unique<QApplication>(argc, argv);
}

} // namespace OrvelloTest
