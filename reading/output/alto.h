// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// ALTO 4.4: pages read at once as Page, PrintSpace, TextBlock (a paragraph), TextLine (a line
// or column) and String elements. Chinese has no spaces between its words, so each Chinese
// character is a String of its own, carrying its other candidates as ALTERNATIVE elements;
// other writing makes one String per word. Every String holds one Glyph per character with
// its box, its confidence (GC) and its other candidates as Variant elements (VC).

#include "reading/output/pageread.h"

#include <string>

// The document's start, up to and with <Layout>: the measurement unit (pixels), the image
// when strImage is not empty (the image of every page, when they all come from one), and the
// producer.
std::string AltoBegin(const std::string& strImage);

// Appends one Page. Ids are numbered within the page (page_N, block_N_M, line_N_M,
// string_N_M, glyph_N_M), N the page's number from 1.
void AppendAltoPage(const OutputPage& page, std::string& out);

// The end of the document.
std::string AltoEnd();
