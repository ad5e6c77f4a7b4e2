/// @file The option pages of the sheet, one header each.
#pragma once

#include "app/options/page_dictionary.h"
#include "app/options/page_file_filter.h"
#include "app/options/page_file_modification.h"
#include "app/options/page_general.h"
#include "app/options/page_print.h"
#include "app/options/page_version.h"
#include "app/options/page_view.h"
