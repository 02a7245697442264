// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The program's own resource, command and control ids. The framework's standard ids are in
// framework/stdids.h.

#include "framework/stdids.h"

// Menu, accelerators, icon, document string and main toolbar share this id.
inline constexpr int IDR_MAINFRAME = 128;
inline constexpr int IDD_ABOUTBOX = 100;
inline constexpr int IDC_INVISIBLE = 130;  // the invisible cursor over the image pane
inline constexpr int IDD_RESULT_BAR = 131; // template and control-bar id of the result bar

// Style bar boxes.
inline constexpr int IDC_FONTNAME = 101;
inline constexpr int IDC_FONTSIZE = 102;

// Recent images: 200 … 203.
inline constexpr int ID_IMAGE_MRU_FIRST = 200;
inline constexpr int ID_IMAGE_MRU_LAST = 203;

// Result controls: 1001 … 1010.
inline constexpr int IDC_RESULT_FIRST = 1001;
inline constexpr int IDC_RESULT_LAST = 1010;

// Commands of the program's own.
inline constexpr int ID_LOAD_IMAGE = 2001;
inline constexpr int ID_RELOAD_IMAGE = 2002;
inline constexpr int ID_CHAR_BOLD = 2003;
inline constexpr int ID_VIEW_STYLEBAR = 2004;
inline constexpr int ID_CHAR_ITALIC = 2005;
inline constexpr int ID_CHARSET_SIMPLIFIED = 2006;
inline constexpr int ID_CHAR_UNDERLINE = 2007;
inline constexpr int ID_CHARSET_TRADITIONAL = 2008;
inline constexpr int ID_PARA_LEFT = 2009;
inline constexpr int ID_PARA_CENTER = 2010;
inline constexpr int ID_PARA_RIGHT = 2011;
// Reading a page or a dragged block of it at once, and fitting the square to its characters.
inline constexpr int ID_RECOGNIZE_PAGE = 2012;
inline constexpr int ID_RECOGNIZE_SELECTION = 2013;
inline constexpr int ID_FIT_SQUARE = 2014;
// Recognition against both character sets at once (mask 3).
inline constexpr int ID_CHARSET_BOTH = 2020;
// Whether a page's text keeps its printed lines, or joins the lines of each paragraph.
inline constexpr int ID_KEEP_LINE_BREAKS = 2021;
// The next and the previous page of an image file of several pages (TIFF, PDF).
inline constexpr int ID_NEXT_IMAGE_PAGE = 2040;
inline constexpr int ID_PREV_IMAGE_PAGE = 2041;
// The document's text as a UTF-8 file, and the page image (every page of its file) as a
// searchable PDF.
inline constexpr int ID_EXPORT_TEXT = 2050;
inline constexpr int ID_EXPORT_PDF = 2051;
// Every page of an image file of several pages read into the text, one after another.
inline constexpr int ID_RECOGNIZE_ALL_PAGES = 2052;

// Strings of the framework's range that the program defines.
inline constexpr int AFX_IDS_APP_TITLE = 57344;
inline constexpr int AFX_IDS_IDLEMESSAGE = 57345;

// View-update hint: the document's page image was replaced.
inline constexpr long HINT_NEW_IMAGE = 1;
// View-update hint: the candidates the result bar should show may have changed (the text
// cursor moved onto or off a recognized character that remembers its candidates).
inline constexpr long HINT_CANDIDATES = 2;

// Help contexts of the two panes.
inline constexpr unsigned HID_TEXT_PANE = HID_BASE_CONTROL + 1;
inline constexpr unsigned HID_IMAGE_PANE = HID_BASE_CONTROL + 2;
