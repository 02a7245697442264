#include "resources/strings.h"

#include "resources/resource.h"

#include <QStringList>

#include <utility>

namespace {

const std::pair<int, const char*> g_strings[] = {
    {IDR_MAINFRAME, "Glyra\n\nGlyra\nRichText Files (*.rtf)\n.rtf\nGlyra.Document\nGlyra Document"},
    {AFX_IDS_APP_TITLE, "Glyra : Small Optical Chinese Character Recognition"},
    {AFX_IDS_IDLEMESSAGE, "For Help, press F1"},

    {ID_FILE_NEW, "Create a new document\nNew"},
    {ID_FILE_OPEN, "Open an existing document\nOpen"},
    {ID_FILE_SAVE, "Save the active document\nSave"},
    {ID_FILE_SAVE_AS, "Save the active document with a new name\nSave As"},
    {ID_LOAD_IMAGE, "Load an image file with a text to be OCRized\nLoad an image file"},
    {ID_RELOAD_IMAGE, "Reload an image file with a text to be OCRized\nReload an image file"},
    {ID_FILE_PRINT, "Print the active document\nPrint"},
    {ID_FILE_PRINT_PREVIEW, "Display full pages\nPrint Preview"},
    {ID_FILE_PRINT_SETUP, "Change the printer and printing options\nPrint Setup"},
    {ID_FILE_MRU_FILE1, "Open this document"},
    {ID_APP_EXIT, "Quit the application; prompts to save documents\nExit"},
    {ID_EDIT_UNDO, "Undo the last action\nUndo"},
    {ID_EDIT_CUT, "Cut the selection and put it on the Clipboard\nCut"},
    {ID_EDIT_COPY, "Copy the selection and put it on the Clipboard\nCopy"},
    {ID_EDIT_PASTE, "Insert Clipboard contents\nPaste"},
    {ID_VIEW_TOOLBAR, "Show or hide the toolbar\nToggle ToolBar"},
    {ID_VIEW_STYLEBAR, "Show or hide the style bar\nToggle StyleBar"},
    {ID_VIEW_STATUS_BAR, "Show or hide the status bar\nToggle StatusBar"},
    {ID_HELP_INDEX, "Opens Help\nHelp Topics"},
    {ID_HELP_FINDER, "List Help topics\nHelp Topics"},
    {ID_APP_ABOUT, "Display program information, version number and copyright\nAbout"},

    {ID_CHAR_BOLD, "Makes the selection bold (toggle)\nBold"},
    {ID_CHAR_ITALIC, "Makes the selection italic (toggle)\nItalic"},
    {ID_CHAR_UNDERLINE, "Formats the selection with a continuous underline (toggle)\nUnderline"},
    {ID_PARA_LEFT, "Left justifies paragraph.\nAlign Left"},
    {ID_PARA_CENTER, "Centre justifies paragraph.\nCentre"},
    {ID_PARA_RIGHT, "Right justifies paragraph.\nAlign Right"},
    {IDC_FONTNAME, "Changes the font of the selection.\nFont"},
    {IDC_FONTSIZE, "Changes the font size of the selection.\nFont Size"},
};

} // namespace

QString LoadResString(int nId)
{
    for (const auto& [nStringId, pszText] : g_strings) {
        if (nStringId == nId)
            return QString::fromUtf8(pszText);
    }
    return QString();
}

QString ResStringPart(int nId, int nIndex)
{
    const QStringList parts = LoadResString(nId).split(QLatin1Char('\n'));
    return nIndex >= 0 && nIndex < parts.size() ? parts[nIndex] : QString();
}
