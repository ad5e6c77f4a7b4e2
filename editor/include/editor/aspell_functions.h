/// @file GNU Aspell's C interface, loaded by file name at start-up and bound by name.
#pragma once

#include <aspell.h>
#include <string>

/// Every function of the table, in its binding order: X(name).
#define PLUMORA_ASPELL_FUNCTIONS(X) \
    X(aspell_mutable_container_add) \
    X(aspell_mutable_container_remove) \
    X(aspell_mutable_container_clear) \
    X(aspell_mutable_container_to_mutable_container) \
    X(aspell_key_info_enumeration_at_end) \
    X(aspell_key_info_enumeration_next) \
    X(delete_aspell_key_info_enumeration) \
    X(aspell_key_info_enumeration_clone) \
    X(aspell_key_info_enumeration_assign) \
    X(new_aspell_config) \
    X(delete_aspell_config) \
    X(aspell_config_clone) \
    X(aspell_config_assign) \
    X(aspell_config_error_number) \
    X(aspell_config_error_message) \
    X(aspell_config_error) \
    X(aspell_config_set_extra) \
    X(aspell_config_keyinfo) \
    X(aspell_config_possible_elements) \
    X(aspell_config_get_default) \
    X(aspell_config_elements) \
    X(aspell_config_replace) \
    X(aspell_config_remove) \
    X(aspell_config_have) \
    X(aspell_config_retrieve) \
    X(aspell_config_retrieve_list) \
    X(aspell_config_retrieve_bool) \
    X(aspell_config_retrieve_int) \
    X(aspell_error_number) \
    X(aspell_error_message) \
    X(aspell_error) \
    X(delete_aspell_can_have_error) \
    X(new_aspell_speller) \
    X(to_aspell_speller) \
    X(delete_aspell_speller) \
    X(aspell_speller_error_number) \
    X(aspell_speller_error_message) \
    X(aspell_speller_error) \
    X(aspell_speller_config) \
    X(aspell_speller_check) \
    X(aspell_speller_add_to_personal) \
    X(aspell_speller_add_to_session) \
    X(aspell_speller_personal_word_list) \
    X(aspell_speller_session_word_list) \
    X(aspell_speller_main_word_list) \
    X(aspell_speller_save_all_word_lists) \
    X(aspell_speller_clear_session) \
    X(aspell_speller_suggest) \
    X(aspell_speller_store_replacement) \
    X(delete_aspell_filter) \
    X(aspell_filter_error_number) \
    X(aspell_filter_error_message) \
    X(aspell_filter_error) \
    X(to_aspell_filter) \
    X(delete_aspell_document_checker) \
    X(aspell_document_checker_error_number) \
    X(aspell_document_checker_error_message) \
    X(aspell_document_checker_error) \
    X(new_aspell_document_checker) \
    X(to_aspell_document_checker) \
    X(aspell_document_checker_reset) \
    X(aspell_document_checker_process) \
    X(aspell_document_checker_next_misspelling) \
    X(aspell_document_checker_filter) \
    X(aspell_word_list_empty) \
    X(aspell_word_list_size) \
    X(aspell_word_list_elements) \
    X(delete_aspell_string_enumeration) \
    X(aspell_string_enumeration_clone) \
    X(aspell_string_enumeration_assign) \
    X(aspell_string_enumeration_at_end) \
    X(aspell_string_enumeration_next) \
    X(get_aspell_module_info_list) \
    X(aspell_module_info_list_empty) \
    X(aspell_module_info_list_size) \
    X(aspell_module_info_list_elements) \
    X(get_aspell_dict_info_list) \
    X(aspell_dict_info_list_empty) \
    X(aspell_dict_info_list_size) \
    X(aspell_dict_info_list_elements) \
    X(aspell_module_info_enumeration_at_end) \
    X(aspell_module_info_enumeration_next) \
    X(delete_aspell_module_info_enumeration) \
    X(aspell_module_info_enumeration_clone) \
    X(aspell_module_info_enumeration_assign) \
    X(aspell_dict_info_enumeration_at_end) \
    X(aspell_dict_info_enumeration_next) \
    X(delete_aspell_dict_info_enumeration) \
    X(aspell_dict_info_enumeration_clone) \
    X(aspell_dict_info_enumeration_assign) \
    X(new_aspell_string_list) \
    X(aspell_string_list_empty) \
    X(aspell_string_list_size) \
    X(aspell_string_list_elements) \
    X(aspell_string_list_add) \
    X(aspell_string_list_remove) \
    X(aspell_string_list_clear) \
    X(aspell_string_list_to_mutable_container) \
    X(delete_aspell_string_list) \
    X(aspell_string_list_clone) \
    X(aspell_string_list_assign) \
    X(new_aspell_string_map) \
    X(aspell_string_map_add) \
    X(aspell_string_map_remove) \
    X(aspell_string_map_clear) \
    X(aspell_string_map_to_mutable_container) \
    X(delete_aspell_string_map) \
    X(aspell_string_map_clone) \
    X(aspell_string_map_assign) \
    X(aspell_string_map_empty) \
    X(aspell_string_map_size) \
    X(aspell_string_map_elements) \
    X(aspell_string_map_insert) \
    X(aspell_string_map_replace) \
    X(aspell_string_map_lookup) \
    X(aspell_string_pair_enumeration_at_end) \
    X(aspell_string_pair_enumeration_next) \
    X(delete_aspell_string_pair_enumeration) \
    X(aspell_string_pair_enumeration_clone) \
    X(aspell_string_pair_enumeration_assign)

namespace editor {

/// The library's handle and its functions; a name the library does not
/// export stays null. Types are the ones aspell.h declares.
struct AspellFunctions {
    void* module = nullptr;
#define PLUMORA_ASPELL_MEMBER(name) decltype(&::name) name = nullptr;
    PLUMORA_ASPELL_FUNCTIONS(PLUMORA_ASPELL_MEMBER)
#undef PLUMORA_ASPELL_MEMBER
};

/// The table in use (all null until LoadAspell succeeds).
const AspellFunctions& GetAspellFunctions();
/// Loads the library by name (the system's library search) and binds the
/// table; false only when the library does not load. A second call keeps
/// the loaded library.
bool LoadAspell();
/// The module handle is set.
bool IsAspellLoaded();
/// Frees the library and clears the table.
void UnloadAspell();

/// The file name LoadAspell loads ("libaspell.so.15"); tests point it
/// elsewhere. Returns the previous name.
std::string SetAspellLibraryName(const std::string& name);

}  // namespace editor
