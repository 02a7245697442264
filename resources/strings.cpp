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
    {ID_RECOGNIZE_ALL_PAGES, "Recognize every page of the image file, each page's text followed by a page break, at "
                             "the text cursor\nRecognize All Pages"},
    {ID_EXPORT_TEXT, "Write the document's text to a UTF-8 text file\nExport Text"},
    {ID_EXPORT_PDF, "Write the image, every page of its file, as a PDF with the recognized text searchable\n"
                    "Export Searchable PDF"},
    {ID_RELOAD_IMAGE, "Reload an image file with a text to be OCRized\nReload an image file"},
    {ID_NEXT_IMAGE_PAGE, "Show the next page of the image file\nNext Page"},
    {ID_PREV_IMAGE_PAGE, "Show the previous page of the image file\nPrevious Page"},
    {ID_FILE_PRINT, "Print the active document\nPrint"},
    {ID_FILE_PRINT_PREVIEW, "Display full pages\nPrint Preview"},
    {ID_FILE_PRINT_SETUP, "Change the printer and printing options\nPrint Setup"},
    {ID_FILE_MRU_FILE1, "Open this document"},
    {ID_APP_EXIT, "Quit the application; prompts to save documents\nExit"},
    {ID_EDIT_UNDO, "Undo the last action\nUndo"},
    {ID_EDIT_REDO, "Redo the last action that was undone\nRedo"},
    {ID_EDIT_CUT, "Cut the selection and put it on the Clipboard\nCut"},
    {ID_EDIT_COPY, "Copy the selection and put it on the Clipboard\nCopy"},
    {ID_EDIT_PASTE, "Insert Clipboard contents\nPaste"},
    {ID_VIEW_TOOLBAR, "Show or hide the toolbar\nToggle ToolBar"},
    {ID_VIEW_STYLEBAR, "Show or hide the style bar\nToggle StyleBar"},
    {ID_VIEW_STATUS_BAR, "Show or hide the status bar\nToggle StatusBar"},
    {ID_HELP_INDEX, "Opens Help\nHelp Topics"},
    {ID_HELP_FINDER, "List Help topics\nHelp Topics"},
    {ID_APP_ABOUT, "Display program information, version number and copyright\nAbout"},
    {ID_HELP, "Show the help page of the active pane\nHelp"},
    {ID_CONTEXT_HELP, "Show the help page of the pane you click next\nHelp"},
    {ID_NEXT_PANE, "Switch to the next pane\nNext Pane"},
    {ID_PREV_PANE, "Switch to the previous pane\nPrevious Pane"},

    {ID_CHAR_BOLD, "Makes the selection bold (toggle)\nBold"},
    {ID_CHAR_ITALIC, "Makes the selection italic (toggle)\nItalic"},
    {ID_CHAR_UNDERLINE, "Formats the selection with a continuous underline (toggle)\nUnderline"},
    {ID_PARA_LEFT, "Left justifies paragraph.\nAlign Left"},
    {ID_PARA_CENTER, "Centre justifies paragraph.\nCentre"},
    {ID_PARA_RIGHT, "Right justifies paragraph.\nAlign Right"},
    {IDC_FONTNAME, "Changes the font of the selection.\nFont"},
    {IDC_FONTSIZE, "Changes the font size of the selection.\nFont Size"},

    {ID_CHARSET_SIMPLIFIED, "Select this command to OCRize a text written with simplified Chinese characters"},
    {ID_CHARSET_TRADITIONAL, "Select this command to OCRize a text written with traditional Chinese characters."},
    {ID_CHARSET_BOTH,
     "Select this command to OCRize a text written with simplified and traditional Chinese characters"},

    {ID_RECOGNIZE_PAGE, "Recognize every character of the page and insert the text at the text cursor\nRecognize Page"},
    {ID_RECOGNIZE_SELECTION, "Recognize every character of the block dragged with the right button or Shift and insert "
                             "the text at the text cursor\nRecognize Selection"},
    {ID_KEEP_LINE_BREAKS, "Keep the printed lines of a page as line breaks in the text instead of joining the lines of "
                          "each paragraph\nKeep Line Breaks"},
    {ID_FIT_SQUARE,
     "Make the square as large as the characters of the selection, or of the page\nFit Square to Characters"},

    {IDC_RESULT_FIRST + 0, "First OCR result (most probable). Click on the control or press \"0\" or SPACE key to "
                           "insert the character in text view."},
    {IDC_RESULT_FIRST + 1,
     "2nd OCR result. Click on the control or press \"1\" key to insert the character in text view."},
    {IDC_RESULT_FIRST + 2,
     "3rd OCR result. Click on the control or press \"2\" key to insert the character in text view."},
    {IDC_RESULT_FIRST + 3,
     "4th OCR result. Click on the control or press \"3\" key to insert the character in text view."},
    {IDC_RESULT_FIRST + 4,
     "5th OCR result. Click on the control or press \"4\" key to insert the character in text view."},
    {IDC_RESULT_FIRST + 5,
     "6th OCR result. Click on the control or press \"5\" key to insert the character in text view."},
    {IDC_RESULT_FIRST + 6,
     "7th OCR result. Click on the control or press \"6\" key to insert the character in text view."},
    {IDC_RESULT_FIRST + 7,
     "8th OCR result. Click on the control or press \"7\" key to insert the character in text view."},
    {IDC_RESULT_FIRST + 8,
     "9th OCR result. Click on the control or press \"8\" key to insert the character in text view."},
    {IDC_RESULT_FIRST + 9,
     "10th OCR result (least probable). Click on the control or press \"9\" key to insert the character in text view."},

    // Dialog titles of the document file dialogs.
    {AFX_IDS_OPENFILE, "Open"},
    {AFX_IDS_SAVEFILE, "Save As"},
};

} // namespace

QString LoadResString(int nId)
{
    for (const auto& [nStringId, pszText] : g_strings)
    {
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
