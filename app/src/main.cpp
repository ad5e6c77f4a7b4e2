/// @file The program's entry point.
#include "app/wispen_app.h"

int main(int argc, char** argv)
{
    return RunWispenApp(argc, argv);
}
