/// @file CPathSplitter now lives in platform_core (the editor's dialogs use it too).
#pragma once

#include "platform/path_splitter.h"
