/// @file Command, control and resource ids of the application shell.
///
/// Ids are never renumbered: the resource library, saved toolbars and
/// shortcuts refer to them. Ids that wx would act on itself reach wx only
/// through platform::ToWxId.
#pragma once

// Application commands
constexpr int ID_APP_ABOUT = 57664;
constexpr int ID_APP_EXIT = 57665;
constexpr int ID_FILE_NEW = 57600;
constexpr int ID_FILE_OPEN = 57601;
constexpr int ID_FILE_SAVE_ALL = 32806;
constexpr int ID_HELP_CONTENTS = 32827;
constexpr int ID_HELP_CONTENTS_2 = 32828;
constexpr int ID_HELP_INDEX = 57666;
constexpr int ID_HELP_SEARCH = 32830;
constexpr int ID_FILE_OPEN_LARGE_END = 6267;
constexpr int ID_FILE_OPEN_LARGE_START = 6268;
constexpr int ID_FILE_OPEN_HEX = 32790;
constexpr int ID_FILE_COMPARE = 32831;
constexpr int ID_COMPARE_FILES = 32831;
constexpr int ID_NEW_SQL_DOCUMENT = 7624;
constexpr int ID_FILE_CLOSE = 57602;
constexpr int ID_FILE_SAVE = 57603;
constexpr int ID_FILE_SAVE_AS = 57604;
constexpr int ID_FILE_MRU_FILE1 = 57616;   ///< recent files 57616..57619
constexpr int ID_CLOSE_ALL = 6301;
constexpr int ID_CLOSE_OTHERS = 28002;
constexpr int ID_WINDOW_ARRANGE = 57649;
constexpr int ID_WINDOW_CASCADE = 57650;
constexpr int ID_WINDOW_TILE_HORZ = 57651;
constexpr int ID_SHOW_ALL_PANES = 59587;
constexpr int ID_NEXT_WINDOW = 57680;      ///< next document tab (Ctrl+PgDn)
constexpr int ID_PREVIOUS_WINDOW = 57681;  ///< previous document tab (Ctrl+PgUp)
constexpr int ID_NAVIGATE_FORWARD = 9002;
constexpr int ID_NAVIGATE_BACK = 9003;

// Toolbar controls
constexpr int ID_FIND_BOX = 5000;          ///< the toolbar's find box
constexpr int ID_FIND_NEXT_BUTTON = 5080;  ///< find next from a find box
constexpr int IDR_MAIN_TOOLBAR = 311;

// Resources
constexpr int IDR_MAINFRAME = 128;          ///< main menu, accelerators, frame title
constexpr int IDD_ABOUTBOX = 141;
constexpr int IDS_APP_TITLE = 57344;
constexpr int IDS_RESOURCE_LOAD_FAILED = 6345;
constexpr int IDS_LIBRARY_LOAD_FAILED = 6348;
constexpr int IDS_HEX_NOT_AVAILABLE = 6349;

// Document templates
constexpr int IDR_TEXT_TEMPLATE = 129;
constexpr int IDR_HEX_TEMPLATE = 500;
constexpr int IDR_COMPARE_TEMPLATE = 501;
constexpr int IDR_SQL_TEMPLATE = 510;
constexpr int IDR_PREVIEW_TEMPLATE = 520;

// Status bar panes
constexpr int ID_INDICATOR_HEX = 6300;
constexpr int ID_INDICATOR_POSITION = 130;
constexpr int ID_INDICATOR_PROGRESS = 131;
constexpr int ID_INDICATOR_INS = 59598;
constexpr int ID_INDICATOR_CAPS = 59137;
constexpr int ID_INDICATOR_NUM = 59138;
constexpr int ID_INDICATOR_SCRL = 59139;
constexpr int ID_INDICATOR_OVR = 59140;

// Messages
constexpr int IDS_SETTINGS_SAVE_FAILED = 6992;
constexpr int IDS_OUTPUT_LINES_NOT_SHOWN = 6455;  ///< the Output pane's first line after it dropped output

// MDI tab positions (the stored GenSettings MDITabPosition: 0 top, 1 left, 2 bottom, 3 right)
constexpr int ID_TAB_POSITION_LEFT = 32801;
constexpr int ID_TAB_POSITION_RIGHT = 32802;
constexpr int ID_TAB_POSITION_TOP = 32803;
constexpr int ID_TAB_POSITION_BOTTOM = 32804;

// Printing
constexpr int ID_PAGE_SETUP = 32800;
constexpr int ID_FILE_PRINT = 57607;
constexpr int ID_FILE_PRINT_DIRECT = 57608;
constexpr int ID_FILE_PRINT_PREVIEW = 57609;

// Window, help and web commands of the main frame
constexpr int ID_MDI_TABS = 32805;          ///< document tabs on or off
constexpr int ID_FULL_SCREEN = 6091;
constexpr int ID_MATCH_BRACKET = 32789;
constexpr int ID_CHECK_FOR_UPDATES = 250;
constexpr int ID_HOME_PAGE = 8600;
constexpr int ID_HELP_FINDER = 57667;
constexpr int ID_CONTEXT_HELP = 57669;
constexpr int ID_HELP = 57670;
constexpr int ID_DEFAULT_HELP = 57671;
constexpr int IDR_TAB_MENU = 142;           ///< context menu of a document tab
constexpr int IDS_HIDE_TABS = 6095;         ///< the tabs command's text while tabs are on
constexpr int IDS_SHOW_TABS = 6096;         ///< ... and while they are off
constexpr int IDS_HOME_PAGE = 134;          ///< the maker's home page address
/// Message to the main frame: reopen the files of the last session.
constexpr unsigned WM_RESTORE_SESSION = 0x501;
