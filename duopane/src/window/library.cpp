/// @file Load-time registration of the window class "CompareWin".
#include "platform/message_window.h"
