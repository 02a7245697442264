#include "resources/menus.h"

#include "resources/resource.h"

namespace {

const CMenuItemDef g_fileMenu[] = {
    {ID_FILE_NEW, "&New"},
    {ID_FILE_OPEN, "&Open..."},
    {ID_FILE_SAVE, "&Save"},
    {ID_FILE_SAVE_AS, "Save &As..."},
    {0, nullptr},
    {ID_LOAD_IMAGE, "Load Image..."},
    {ID_RELOAD_IMAGE, "&Reload Image"},
    {0, nullptr},
    {ID_EXPORT_TEXT, "Export &Text..."},
    {ID_EXPORT_PDF, "Export Searchable P&DF..."},
    {0, nullptr},
    {ID_FILE_PRINT, "&Print..."},
    {ID_FILE_PRINT_PREVIEW, "Print Pre&view"},
    {ID_FILE_PRINT_SETUP, "P&rint Setup..."},
    {0, nullptr},
    {ID_FILE_MRU_FILE1, "Recent File"},
    {0, nullptr},
    {ID_IMAGE_MRU_FIRST, "Recent Image"},
    {0, nullptr},
    {ID_APP_EXIT, "E&xit"},
};

const CMenuItemDef g_editMenu[] = {
    {ID_EDIT_UNDO, "&Undo"}, {ID_EDIT_REDO, "&Redo"}, {0, nullptr},
    {ID_EDIT_CUT, "Cu&t"},   {ID_EDIT_COPY, "&Copy"}, {ID_EDIT_PASTE, "&Paste"},
};

// The text pane's formatting, with the keys of every rich-text editor.
const CMenuItemDef g_formatMenu[] = {
    {ID_CHAR_BOLD, "&Bold"},       {ID_CHAR_ITALIC, "&Italic"}, {ID_CHAR_UNDERLINE, "&Underline"}, {0, nullptr},
    {ID_PARA_LEFT, "Align &Left"}, {ID_PARA_CENTER, "&Centre"}, {ID_PARA_RIGHT, "Align &Right"},
};

// The pages of an image file of several pages (TIFF, PDF) after the bars.
const CMenuItemDef g_viewMenu[] = {
    {ID_VIEW_TOOLBAR, "&Tool Bar"},
    {ID_VIEW_STYLEBAR, "St&yle Bar"},
    {ID_VIEW_STATUS_BAR, "&Status Bar"},
    {0, nullptr},
    {ID_NEXT_IMAGE_PAGE, "&Next Page"},
    {ID_PREV_IMAGE_PAGE, "Pre&vious Page"},
};

const CMenuItemDef g_charsetMenu[] = {
    {ID_CHARSET_SIMPLIFIED, "Simplified"},
    {ID_CHARSET_TRADITIONAL, "Traditional"},
    {ID_CHARSET_BOTH, "Both"},
};

// Whole pages and blocks at once; the square's size from the page's own characters.
const CMenuItemDef g_recognizeMenu[] = {
    {ID_RECOGNIZE_PAGE, "Recognize &Page"},
    {ID_RECOGNIZE_SELECTION, "Recognize &Selection"},
    {ID_RECOGNIZE_ALL_PAGES, "Recognize &All Pages"},
    {0, nullptr},
    {ID_FIT_SQUARE, "&Fit Square to Characters"},
    {0, nullptr},
    {ID_KEEP_LINE_BREAKS, "Keep &Line Breaks"},
};

const CMenuItemDef g_helpMenu[] = {
    {ID_HELP_INDEX, "Help &Index"},
    {ID_HELP_FINDER, "&Help Topics"},
    {0, nullptr},
    {ID_APP_ABOUT, "&About Glyra..."},
};

const CMenuDef g_mainMenu[] = {
    {"&File", g_fileMenu},
    {"&Edit", g_editMenu},
    {"F&ormat", g_formatMenu},
    {"&View", g_viewMenu},
    {"&Character Set", g_charsetMenu},
    {"&Recognize", g_recognizeMenu},
    {"&Help", g_helpMenu},
};

const CAccelDef g_mainAccelerators[] = {
    {"Ctrl+N", ID_FILE_NEW},
    {"Ctrl+O", ID_FILE_OPEN},
    {"Ctrl+S", ID_FILE_SAVE},
    {"Ctrl+P", ID_FILE_PRINT},
    {"Ctrl+R", ID_RELOAD_IMAGE},
    {"Ctrl+Z", ID_EDIT_UNDO},
    {"Alt+Backspace", ID_EDIT_UNDO},
    {"Ctrl+X", ID_EDIT_CUT},
    {"Shift+Del", ID_EDIT_CUT},
    {"Ctrl+C", ID_EDIT_COPY},
    {"Ctrl+Ins", ID_EDIT_COPY},
    {"Ctrl+V", ID_EDIT_PASTE},
    {"Shift+Ins", ID_EDIT_PASTE},
    {"F1", ID_HELP},
    {"Shift+F1", ID_CONTEXT_HELP},
    {"F6", ID_NEXT_PANE},
    {"Shift+F6", ID_PREV_PANE},
    // Beyond the table of old: the keys users expect of a rich-text editor.
    {"Ctrl+Y", ID_EDIT_REDO},
    {"Ctrl+Shift+Z", ID_EDIT_REDO},
    {"Ctrl+B", ID_CHAR_BOLD},
    {"Ctrl+I", ID_CHAR_ITALIC},
    {"Ctrl+U", ID_CHAR_UNDERLINE},
    // The image pane takes its arrows, Home, End and Page keys whatever the modifiers, and the
    // text pane the same keys with Ctrl: paging through a file's pages uses keys neither takes.
    {"Ctrl+L", ID_LOAD_IMAGE},
    {"Ctrl+]", ID_NEXT_IMAGE_PAGE},
    {"Ctrl+[", ID_PREV_IMAGE_PAGE},
};

const int g_mainToolBar[] = {
    ID_FILE_NEW,   ID_FILE_OPEN, ID_FILE_SAVE,    0, ID_LOAD_IMAGE, 0, ID_EDIT_CUT, ID_EDIT_COPY, ID_EDIT_PASTE, 0,
    ID_FILE_PRINT, ID_APP_ABOUT, ID_CONTEXT_HELP,
};

} // namespace

std::span<const CMenuDef> MainMenu()
{
    return g_mainMenu;
}

std::span<const CAccelDef> MainAccelerators()
{
    return g_mainAccelerators;
}

std::span<const int> MainToolBarButtons()
{
    return g_mainToolBar;
}
