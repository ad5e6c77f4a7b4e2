/// @file The application object of the pane tests.
#include "app/application/wispen_app.h"

wxApp* PlumoraCreateTestApp()
{
    return new CWispenApp;
}
