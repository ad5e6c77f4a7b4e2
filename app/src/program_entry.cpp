/// @file The editor library's entry point, called by the program once it is the first instance.
#include "app/application/wispen_app.h"

extern "C" __attribute__((visibility("default"))) int PlumoraRunMain(int argc, char** argv)
{
    return RunWispenApp(argc, argv);
}
