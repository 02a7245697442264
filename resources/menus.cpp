// SPDX-License-Identifier: GPL-3.0-or-later
#include "resources/menus.h"

#include "resources/resource.h"

#include <QtGlobal>

namespace {

// The {0, nullptr} rows divide the groups, and the & in a label marks its access key.
// QT_TRANSLATE_NOOP only marks the text for the translation tools and leaves it in English here,
// so the code that shows it has to look it up in the context "Menus". The recent-image row carries
// just the first of the ids 200 to 203. Shortcut keys are not part of the labels; they stand in
// g_mainAccelerators.
const CMenuItemDef g_fileMenu[] = {
    {ID_FILE_NEW, QT_TRANSLATE_NOOP("Menus", "&New")},
    {ID_FILE_OPEN, QT_TRANSLATE_NOOP("Menus", "&Open...")},
    {ID_FILE_SAVE, QT_TRANSLATE_NOOP("Menus", "&Save")},
    {ID_FILE_SAVE_AS, QT_TRANSLATE_NOOP("Menus", "Save &As...")},
    {0, nullptr},
    {ID_LOAD_IMAGE, QT_TRANSLATE_NOOP("Menus", "Load Image...")},
    {ID_RELOAD_IMAGE, QT_TRANSLATE_NOOP("Menus", "&Reload Image")},
    {0, nullptr},
    {ID_EXPORT_TEXT, QT_TRANSLATE_NOOP("Menus", "Export &Text...")},
    {ID_EXPORT_PDF, QT_TRANSLATE_NOOP("Menus", "Export Searchable P&DF...")},
    {0, nullptr},
    {ID_FILE_PRINT, QT_TRANSLATE_NOOP("Menus", "&Print...")},
    {ID_FILE_PRINT_PREVIEW, QT_TRANSLATE_NOOP("Menus", "Print Pre&view")},
    {ID_FILE_PRINT_SETUP, QT_TRANSLATE_NOOP("Menus", "P&rint Setup...")},
    {0, nullptr},
    {ID_FILE_MRU_FILE1, QT_TRANSLATE_NOOP("Menus", "Recent File")},
    {0, nullptr},
    {ID_IMAGE_MRU_FIRST, QT_TRANSLATE_NOOP("Menus", "Recent Image")},
    {0, nullptr},
    {ID_APP_EXIT, QT_TRANSLATE_NOOP("Menus", "E&xit")},
};

// Each of these five commands has two keys in g_mainAccelerators, so renumbering or dropping one
// affects three rows or more.
const CMenuItemDef g_editMenu[] = {
    {ID_EDIT_UNDO, QT_TRANSLATE_NOOP("Menus", "&Undo")},
    {ID_EDIT_REDO, QT_TRANSLATE_NOOP("Menus", "&Redo")},
    {0, nullptr},
    {ID_EDIT_CUT, QT_TRANSLATE_NOOP("Menus", "Cu&t")},
    {ID_EDIT_COPY, QT_TRANSLATE_NOOP("Menus", "&Copy")},
    {ID_EDIT_PASTE, QT_TRANSLATE_NOOP("Menus", "&Paste")},
};

// The text pane's formatting, with the keys of every rich-text editor.
const CMenuItemDef g_formatMenu[] = {
    {ID_CHAR_BOLD, QT_TRANSLATE_NOOP("Menus", "&Bold")},
    {ID_CHAR_ITALIC, QT_TRANSLATE_NOOP("Menus", "&Italic")},
    {ID_CHAR_UNDERLINE, QT_TRANSLATE_NOOP("Menus", "&Underline")},
    {0, nullptr},
    {ID_PARA_LEFT, QT_TRANSLATE_NOOP("Menus", "Align &Left")},
    {ID_PARA_CENTER, QT_TRANSLATE_NOOP("Menus", "&Centre")},
    {ID_PARA_RIGHT, QT_TRANSLATE_NOOP("Menus", "Align &Right")},
};

// The pages of an image file of several pages (TIFF, PDF) after the bars.
const CMenuItemDef g_viewMenu[] = {
    {ID_VIEW_TOOLBAR, QT_TRANSLATE_NOOP("Menus", "&Tool Bar")},
    {ID_VIEW_STYLEBAR, QT_TRANSLATE_NOOP("Menus", "St&yle Bar")},
    {ID_VIEW_STATUS_BAR, QT_TRANSLATE_NOOP("Menus", "&Status Bar")},
    {0, nullptr},
    {ID_NEXT_IMAGE_PAGE, QT_TRANSLATE_NOOP("Menus", "&Next Page")},
    {ID_PREV_IMAGE_PAGE, QT_TRANSLATE_NOOP("Menus", "Pre&vious Page")},
};

// The ids are 2006, 2008 and 2020, with underline at 2007 between them, so these commands cannot
// be handled as one range from first to last.
const CMenuItemDef g_charsetMenu[] = {
    {ID_CHARSET_SIMPLIFIED, QT_TRANSLATE_NOOP("Menus", "Simplified")},
    {ID_CHARSET_TRADITIONAL, QT_TRANSLATE_NOOP("Menus", "Traditional")},
    {ID_CHARSET_BOTH, QT_TRANSLATE_NOOP("Menus", "Both")},
};

// Whole pages and blocks at once; the square's size from the page's own characters.
const CMenuItemDef g_recognizeMenu[] = {
    {ID_RECOGNIZE_PAGE, QT_TRANSLATE_NOOP("Menus", "Recognize &Page")},
    {ID_RECOGNIZE_SELECTION, QT_TRANSLATE_NOOP("Menus", "Recognize &Selection")},
    {ID_RECOGNIZE_ALL_PAGES, QT_TRANSLATE_NOOP("Menus", "Recognize &All Pages")},
    {0, nullptr},
    {ID_FIT_SQUARE, QT_TRANSLATE_NOOP("Menus", "&Fit Square to Characters")},
    {0, nullptr},
    {ID_KEEP_LINE_BREAKS, QT_TRANSLATE_NOOP("Menus", "Keep &Line Breaks")},
};

// The F1 and Shift+F1 commands, ID_HELP and ID_CONTEXT_HELP, are separate from these rows and
// appear in no menu here.
const CMenuItemDef g_helpMenu[] = {
    {ID_HELP_INDEX, QT_TRANSLATE_NOOP("Menus", "Help &Index")},
    {ID_HELP_FINDER, QT_TRANSLATE_NOOP("Menus", "&Help Topics")},
    {0, nullptr},
    {ID_APP_ABOUT, QT_TRANSLATE_NOOP("Menus", "&About Glyra...")},
};

// A menu array is reachable from outside only through its row here, and the rows give the order of
// the menus. The access keys F, E, O, V, C, R and H are all different; a new title needs a letter
// of its own.
const CMenuDef g_mainMenu[] = {
    {QT_TRANSLATE_NOOP("Menus", "&File"), g_fileMenu},
    {QT_TRANSLATE_NOOP("Menus", "&Edit"), g_editMenu},
    {QT_TRANSLATE_NOOP("Menus", "F&ormat"), g_formatMenu},
    {QT_TRANSLATE_NOOP("Menus", "&View"), g_viewMenu},
    {QT_TRANSLATE_NOOP("Menus", "&Character Set"), g_charsetMenu},
    {QT_TRANSLATE_NOOP("Menus", "&Recognize"), g_recognizeMenu},
    {QT_TRANSLATE_NOOP("Menus", "&Help"), g_helpMenu},
};

// Looked at from key to command: several keys may name one command, as Ctrl+Z and Alt+Backspace do
// for undo, but each key stands here once and should stay so, or its command becomes ambiguous.
// The key names are not marked for translation. The pane-switching commands have their keys here
// and no menu row.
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

// Zeros divide the groups, so 0 cannot serve as a command id here. The 13 entries make ten buttons
// and three separators.
const int g_mainToolBar[] = {
    ID_FILE_NEW,   ID_FILE_OPEN, ID_FILE_SAVE,    0, ID_LOAD_IMAGE, 0, ID_EDIT_CUT, ID_EDIT_COPY, ID_EDIT_PASTE, 0,
    ID_FILE_PRINT, ID_APP_ABOUT, ID_CONTEXT_HELP,
};

} // namespace

// The span refers to a constant array that lives as long as the program, so callers may keep it
// without copying.
std::span<const CMenuDef> MainMenu()
{
    // The length comes from the array's type, so a new row needs no count changed.
    return g_mainMenu;
}

std::span<const CAccelDef> MainAccelerators()
{
    return g_mainAccelerators;
}

// The size of the span counts the separators too, so an index into it is not a button number:
// ID_LOAD_IMAGE is at index 4 but is the fourth button, counting from one.
std::span<const int> MainToolBarButtons()
{
    return g_mainToolBar;
}
