/// @file The application object of the pane tests.
#include "app/wispen_app.h"

wxApp* PlumoraCreateTestApp()
{
    return new CWispenApp;
}
