/// @file The search object and its worker thread.
#include "seekwell/textfile_reader.h"
