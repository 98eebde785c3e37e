/*
 * Runs both resource initialisers, then returns runOrvello's result as the exit code.
 */
#include "application_framework/gui/style/look_resources.h"
#include "shell/orvello_app.h"
#include "shell/program_entry.h"
#include "talvik_widgets/kit_resources.h"

int main(int argc, char **argv)
{
    Tamsel::initialiseLookResources();
    Talvik::initialiseKitResources();
    // Passes create by address; it is not called here.
    return runOrvello(argc, argv, &OrvelloApp::create);
}
