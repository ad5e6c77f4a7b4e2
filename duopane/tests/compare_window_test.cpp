/// @file The compare window under Xvfb: compare message, selection, copy, keys and scrolling.
#include <gmock/gmock.h>
