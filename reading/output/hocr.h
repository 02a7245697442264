// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// hOCR 1.2: pages read at once as XHTML, each page an ocr_page with its areas (ocr_carea),
// paragraphs (ocr_par), lines or columns (ocr_line) and words (ocrx_word), each character an
// ocrx_cinfo with its box and confidence holding its candidates as alternatives.

#include "reading/output/pageread.h"

#include <string>

// The document's head, up to and with <body>: the producer, the capabilities and, when
// nPages > 0, the number of pages.
std::string HocrBegin(int nPages);

// Appends one page. Ids are numbered within the page (page_N, block_N_M, par_N_M, line_N_M,
// word_N_M), N the page's number from 1.
void AppendHocrPage(const OutputPage& page, std::string& out);

// The end of the document.
std::string HocrEnd();
