/// @file The dictionary list over libaspell (loaded by file name, its C interface bound by name).
#include "app/options/dictionary_list.h"

#include <dlfcn.h>
#include <wx/combobox.h>

namespace app {

namespace {

struct AspellConfig;
struct AspellCanHaveError;
struct AspellSpeller;
struct AspellDictInfoList;
struct AspellDictInfoEnumeration;
struct AspellDictInfo {
    const char* name;
    const char* code;
    const char* jargon;
    int size;
    const char* size_str;
    const void* module;
};

/// The functions the list needs; null members when the library is missing.
struct AspellApi {
    AspellConfig* (*newConfig)() = nullptr;
    int (*configReplace)(AspellConfig*, const char*, const char*) = nullptr;
    void (*deleteConfig)(AspellConfig*) = nullptr;
    AspellDictInfoList* (*dictInfoList)(AspellConfig*) = nullptr;
    AspellDictInfoEnumeration* (*listElements)(const AspellDictInfoList*) = nullptr;
    const AspellDictInfo* (*enumerationNext)(AspellDictInfoEnumeration*) = nullptr;
    void (*deleteEnumeration)(AspellDictInfoEnumeration*) = nullptr;
    AspellCanHaveError* (*newSpeller)(AspellConfig*) = nullptr;
    unsigned (*errorNumber)(const AspellCanHaveError*) = nullptr;
    AspellSpeller* (*toSpeller)(AspellCanHaveError*) = nullptr;
    void (*deleteSpeller)(AspellSpeller*) = nullptr;
    void (*deleteCanHaveError)(AspellCanHaveError*) = nullptr;

    bool Loaded() const { return newConfig && configReplace && deleteConfig && dictInfoList && listElements &&
                                 enumerationNext && deleteEnumeration && newSpeller && errorNumber && toSpeller &&
                                 deleteSpeller && deleteCanHaveError; }
};

template <class Fn>
void Bind(void* library, Fn& fn, const char* name)
{
    fn = reinterpret_cast<Fn>(::dlsym(library, name));
}

const AspellApi& Api()
{
    static const AspellApi api = [] {
        AspellApi a;
        void* library = ::dlopen("libaspell.so.15", RTLD_NOW | RTLD_LOCAL);
        if (!library)
            return a;
        Bind(library, a.newConfig, "new_aspell_config");
        Bind(library, a.configReplace, "aspell_config_replace");
        Bind(library, a.deleteConfig, "delete_aspell_config");
        Bind(library, a.dictInfoList, "get_aspell_dict_info_list");
        Bind(library, a.listElements, "aspell_dict_info_list_elements");
        Bind(library, a.enumerationNext, "aspell_dict_info_enumeration_next");
        Bind(library, a.deleteEnumeration, "delete_aspell_dict_info_enumeration");
        Bind(library, a.newSpeller, "new_aspell_speller");
        Bind(library, a.errorNumber, "aspell_error_number");
        Bind(library, a.toSpeller, "to_aspell_speller");
        Bind(library, a.deleteSpeller, "delete_aspell_speller");
        Bind(library, a.deleteCanHaveError, "delete_aspell_can_have_error");
        return a;
    }();
    return api;
}

/// A configuration that finds dictionaries and their language data only in
/// `folder` (an installation prefix holds both; Debian keeps both in
/// /usr/lib/aspell).
AspellConfig* MakeConfig(const AspellApi& api, const std::string& folder)
{
    AspellConfig* config = api.newConfig();
    if (config) {
        api.configReplace(config, "dict-dir", folder.c_str());
        api.configReplace(config, "data-dir", folder.c_str());
    }
    return config;
}

}  // namespace

std::vector<std::string> ListDictionaries(const std::string& folder)
{
    std::vector<std::string> names;
    const AspellApi& api = Api();
    if (!api.Loaded() || folder.empty())
        return names;
    AspellConfig* config = MakeConfig(api, folder);
    if (!config)
        return names;
    if (AspellDictInfoList* list = api.dictInfoList(config)) {
        AspellDictInfoEnumeration* items = api.listElements(list);
        while (const AspellDictInfo* info = items ? api.enumerationNext(items) : nullptr)
            if (info->name)
                names.emplace_back(info->name);
        if (items)
            api.deleteEnumeration(items);
    }
    api.deleteConfig(config);
    return names;
}

bool SpellerStarts(const std::string& folder, const std::string& dictionary)
{
    const AspellApi& api = Api();
    if (!api.Loaded() || folder.empty())
        return false;
    AspellConfig* config = MakeConfig(api, folder);
    if (!config)
        return false;
    if (!dictionary.empty())
        api.configReplace(config, "master", dictionary.c_str());
    AspellCanHaveError* made = api.newSpeller(config);
    api.deleteConfig(config);
    if (!made)
        return false;
    if (api.errorNumber(made) != 0) {
        api.deleteCanHaveError(made);
        return false;
    }
    api.deleteSpeller(api.toSpeller(made));
    return true;
}

bool FillDictionaryCombo(wxComboBox& combo, const std::string& folder, const std::string& name)
{
    combo.Clear();
    const std::vector<std::string> names = ListDictionaries(folder);
    if (names.empty())
        return false;
    int chosen = 0;
    for (std::size_t i = 0; i < names.size(); ++i) {
        combo.Append(wxString::FromUTF8(names[i]));
        if (names[i] == name)
            chosen = int(i);
    }
    combo.SetSelection(chosen);
    return true;
}

}  // namespace app
