// SPDX-License-Identifier: GPL-3.0-or-later
#include "resources/strings.h"

#include "resources/resource.h"

#include <QCoreApplication>
#include <QStringList>

#include <utility>

namespace {

// Translated in the context "Strings"; a prompt's parts ("status text\ntooltip") stay apart in
// every translation.
const std::pair<int, const char*> g_strings[] = {
    //: The document string: window title, (none), new-file type, filter name, extension, file
    //: type id, file type name, one a line.
    {IDR_MAINFRAME,
     QT_TRANSLATE_NOOP("Strings", "Glyra\n\nGlyra\nRichText Files (*.rtf)\n.rtf\nGlyra.Document\nGlyra Document")},
    {AFX_IDS_APP_TITLE, QT_TRANSLATE_NOOP("Strings", "Glyra : Small Optical Chinese Character Recognition")},
    {AFX_IDS_IDLEMESSAGE, QT_TRANSLATE_NOOP("Strings", "For Help, press F1")},

    {ID_FILE_NEW, QT_TRANSLATE_NOOP("Strings", "Create a new document\nNew")},
    {ID_FILE_OPEN, QT_TRANSLATE_NOOP("Strings", "Open an existing document\nOpen")},
    {ID_FILE_SAVE, QT_TRANSLATE_NOOP("Strings", "Save the active document\nSave")},
    {ID_FILE_SAVE_AS, QT_TRANSLATE_NOOP("Strings", "Save the active document with a new name\nSave As")},
    {ID_LOAD_IMAGE, QT_TRANSLATE_NOOP("Strings", "Load an image file with a text to be OCRized\nLoad an image file")},
    {ID_RECOGNIZE_ALL_PAGES,
     QT_TRANSLATE_NOOP("Strings",
                       "Recognize every page of the image file, each page's text followed by a page break, at "
                       "the text cursor\nRecognize All Pages")},
    {ID_EXPORT_TEXT, QT_TRANSLATE_NOOP("Strings", "Write the document's text to a UTF-8 text file\nExport Text")},
    {ID_EXPORT_PDF,
     QT_TRANSLATE_NOOP("Strings",
                       "Write the image, every page of its file, as a PDF with the recognized text searchable\n"
                       "Export Searchable PDF")},
    {ID_RELOAD_IMAGE,
     QT_TRANSLATE_NOOP("Strings", "Reload an image file with a text to be OCRized\nReload an image file")},
    {ID_NEXT_IMAGE_PAGE, QT_TRANSLATE_NOOP("Strings", "Show the next page of the image file\nNext Page")},
    {ID_PREV_IMAGE_PAGE, QT_TRANSLATE_NOOP("Strings", "Show the previous page of the image file\nPrevious Page")},
    {ID_FILE_PRINT, QT_TRANSLATE_NOOP("Strings", "Print the active document\nPrint")},
    {ID_FILE_PRINT_PREVIEW, QT_TRANSLATE_NOOP("Strings", "Display full pages\nPrint Preview")},
    {ID_FILE_PRINT_SETUP, QT_TRANSLATE_NOOP("Strings", "Change the printer and printing options\nPrint Setup")},
    {ID_FILE_MRU_FILE1, QT_TRANSLATE_NOOP("Strings", "Open this document")},
    {ID_APP_EXIT, QT_TRANSLATE_NOOP("Strings", "Quit the application; prompts to save documents\nExit")},
    {ID_EDIT_UNDO, QT_TRANSLATE_NOOP("Strings", "Undo the last action\nUndo")},
    {ID_EDIT_REDO, QT_TRANSLATE_NOOP("Strings", "Redo the last action that was undone\nRedo")},
    {ID_EDIT_CUT, QT_TRANSLATE_NOOP("Strings", "Cut the selection and put it on the Clipboard\nCut")},
    {ID_EDIT_COPY, QT_TRANSLATE_NOOP("Strings", "Copy the selection and put it on the Clipboard\nCopy")},
    {ID_EDIT_PASTE, QT_TRANSLATE_NOOP("Strings", "Insert Clipboard contents\nPaste")},
    {ID_VIEW_TOOLBAR, QT_TRANSLATE_NOOP("Strings", "Show or hide the toolbar\nToggle ToolBar")},
    {ID_VIEW_STYLEBAR, QT_TRANSLATE_NOOP("Strings", "Show or hide the style bar\nToggle StyleBar")},
    {ID_VIEW_STATUS_BAR, QT_TRANSLATE_NOOP("Strings", "Show or hide the status bar\nToggle StatusBar")},
    {ID_HELP_INDEX, QT_TRANSLATE_NOOP("Strings", "Opens Help\nHelp Topics")},
    {ID_HELP_FINDER, QT_TRANSLATE_NOOP("Strings", "List Help topics\nHelp Topics")},
    {ID_APP_ABOUT, QT_TRANSLATE_NOOP("Strings", "Display program information, version number and copyright\nAbout")},
    {ID_HELP, QT_TRANSLATE_NOOP("Strings", "Show the help page of the active pane\nHelp")},
    {ID_CONTEXT_HELP, QT_TRANSLATE_NOOP("Strings", "Show the help page of the pane you click next\nHelp")},
    {ID_NEXT_PANE, QT_TRANSLATE_NOOP("Strings", "Switch to the next pane\nNext Pane")},
    {ID_PREV_PANE, QT_TRANSLATE_NOOP("Strings", "Switch to the previous pane\nPrevious Pane")},

    {ID_CHAR_BOLD, QT_TRANSLATE_NOOP("Strings", "Makes the selection bold (toggle)\nBold")},
    {ID_CHAR_ITALIC, QT_TRANSLATE_NOOP("Strings", "Makes the selection italic (toggle)\nItalic")},
    {ID_CHAR_UNDERLINE,
     QT_TRANSLATE_NOOP("Strings", "Formats the selection with a continuous underline (toggle)\nUnderline")},
    {ID_PARA_LEFT, QT_TRANSLATE_NOOP("Strings", "Left justifies paragraph.\nAlign Left")},
    {ID_PARA_CENTER, QT_TRANSLATE_NOOP("Strings", "Centre justifies paragraph.\nCentre")},
    {ID_PARA_RIGHT, QT_TRANSLATE_NOOP("Strings", "Right justifies paragraph.\nAlign Right")},
    {IDC_FONTNAME, QT_TRANSLATE_NOOP("Strings", "Changes the font of the selection.\nFont")},
    {IDC_FONTSIZE, QT_TRANSLATE_NOOP("Strings", "Changes the font size of the selection.\nFont Size")},

    {ID_CHARSET_SIMPLIFIED,
     QT_TRANSLATE_NOOP("Strings", "Select this command to OCRize a text written with simplified Chinese characters")},
    {ID_CHARSET_TRADITIONAL,
     QT_TRANSLATE_NOOP("Strings", "Select this command to OCRize a text written with traditional Chinese characters.")},
    {ID_CHARSET_BOTH,
     QT_TRANSLATE_NOOP(
         "Strings", "Select this command to OCRize a text written with simplified and traditional Chinese characters")},

    {ID_RECOGNIZE_PAGE,
     QT_TRANSLATE_NOOP("Strings",
                       "Recognize every character of the page and insert the text at the text cursor\nRecognize Page")},
    {ID_RECOGNIZE_SELECTION,
     QT_TRANSLATE_NOOP("Strings",
                       "Recognize every character of the block dragged with the right button or Shift and insert "
                       "the text at the text cursor\nRecognize Selection")},
    {ID_KEEP_LINE_BREAKS,
     QT_TRANSLATE_NOOP("Strings",
                       "Keep the printed lines of a page as line breaks in the text instead of joining the lines of "
                       "each paragraph\nKeep Line Breaks")},
    {ID_FIT_SQUARE,
     QT_TRANSLATE_NOOP(
         "Strings",
         "Make the square as large as the characters of the selection, or of the page\nFit Square to Characters")},

    {IDC_RESULT_FIRST + 0,
     QT_TRANSLATE_NOOP("Strings",
                       "First OCR result (most probable). Click on the control or press \"0\" or SPACE key to "
                       "insert the character in text view.")},
    {IDC_RESULT_FIRST + 1,
     QT_TRANSLATE_NOOP(
         "Strings", "2nd OCR result. Click on the control or press \"1\" key to insert the character in text view.")},
    {IDC_RESULT_FIRST + 2,
     QT_TRANSLATE_NOOP(
         "Strings", "3rd OCR result. Click on the control or press \"2\" key to insert the character in text view.")},
    {IDC_RESULT_FIRST + 3,
     QT_TRANSLATE_NOOP(
         "Strings", "4th OCR result. Click on the control or press \"3\" key to insert the character in text view.")},
    {IDC_RESULT_FIRST + 4,
     QT_TRANSLATE_NOOP(
         "Strings", "5th OCR result. Click on the control or press \"4\" key to insert the character in text view.")},
    {IDC_RESULT_FIRST + 5,
     QT_TRANSLATE_NOOP(
         "Strings", "6th OCR result. Click on the control or press \"5\" key to insert the character in text view.")},
    {IDC_RESULT_FIRST + 6,
     QT_TRANSLATE_NOOP(
         "Strings", "7th OCR result. Click on the control or press \"6\" key to insert the character in text view.")},
    {IDC_RESULT_FIRST + 7,
     QT_TRANSLATE_NOOP(
         "Strings", "8th OCR result. Click on the control or press \"7\" key to insert the character in text view.")},
    {IDC_RESULT_FIRST + 8,
     QT_TRANSLATE_NOOP(
         "Strings", "9th OCR result. Click on the control or press \"8\" key to insert the character in text view.")},
    {IDC_RESULT_FIRST + 9, QT_TRANSLATE_NOOP("Strings", "10th OCR result (least probable). Click on the control or "
                                                        "press \"9\" key to insert the character in text view.")},

    // Dialog titles of the document file dialogs.
    {AFX_IDS_OPENFILE, QT_TRANSLATE_NOOP("Strings", "Open")},
    {AFX_IDS_SAVEFILE, QT_TRANSLATE_NOOP("Strings", "Save As")},
};

} // namespace

// Searches the table from the top and translates the match at the time of the call, so a caller
// that keeps the result has to ask again after the language changes. The text comes back whole,
// with its line breaks; for a prompt that means status text and tooltip together, and
// ResStringPart is the way to get just one of them. An id with no row gives an empty string rather
// than an error, so a new command without a prompt goes unnoticed until its text is shown.
QString LoadResString(int nId)
{
    // The search is linear and needs no order, so rows can be grouped by subject and added
    // anywhere. The first match ends it, which means that a second row with the same id would have
    // no effect. The binding is by reference, so the pairs are not copied on the way.
    for (const auto& [nStringId, pszText] : g_strings)
    {
        // The context given to translate has to be the same "Strings" that the QT_TRANSLATE_NOOP
        // marks in the table use. Under another name the lookup would find no translation, and Qt
        // would return the English source text without any sign of failure. The source text is
        // part of the lookup key as well, so rewording a row separates it from its existing
        // translations until they are updated.
        if (nStringId == nId)
            return QCoreApplication::translate("Strings", pszText);
    }
    // A null QString, which also counts as empty. ResStringPart depends on this: splitting it
    // gives a single empty part, so an unknown id yields an empty string there at every index.
    return QString();
}

// Picks one part of a string by its place, counted from 0. For ID_FILE_NEW, index 0 is "Create a
// new document" and index 1 is "New". The document string of IDR_MAINFRAME has seven parts, with
// the filter name at 3 and the extension ".rtf" at 4. Since the parts are found by place alone,
// adding or removing a line break in a row moves the parts after it for every caller.
QString ResStringPart(int nId, int nIndex)
{
    // The split comes after the translation, so the line breaks that count are those of the
    // translated text, not of the English row. Empty parts are kept, which is split's default, and
    // the document string needs that: its second part is empty, and if it were dropped, index 3
    // would give ".rtf" in place of the filter name.
    const QStringList parts = LoadResString(nId).split(QLatin1Char('\n'));
    // Some rows have a single part, such as ID_FILE_MRU_FILE1, the character set commands and the
    // result controls, so asking them for a tooltip at index 1 is an ordinary case and gives an
    // empty string. The test on both ends has to come before the access, because indexing a
    // QStringList outside its range is not allowed. The string is returned by value and so
    // outlives the local list.
    return nIndex >= 0 && nIndex < parts.size() ? parts[nIndex] : QString();
}
