/// @file The program's own resources: used where the resource library has none,
/// and the only ones there when it is missing.
#pragma once

#include <string>

/// Hand the built-in strings and accelerator table 128 to the resource lookup.
void InstallBuiltinResources();
/// The document-template string of a template id (129, 500, 501, 510, 520),
/// fields separated by '\n'; "" for an unknown id.
std::string GetTemplateString(int templateId);
