// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// How a page's read text differs from the text that was typeset: the edit distance over one
// best alignment (whitespace and line breaks left out, the full-width and half-width forms of
// a character kept apart), and where the edits fall: on hanzi, on ASCII letters, digits and
// signs, or on the other marks. Standard library only.

#include <cstddef>
#include <map>
#include <string>
#include <string_view>
#include <vector>

struct TextScore
{
    std::size_t nTrue = 0;  // true characters
    std::size_t nEdits = 0; // edit distance
    std::size_t nHanzi = 0;
    std::size_t nHanziEdits = 0;       // edit distance of the hanzi alone (the other characters left out of both)
    std::size_t nHanziSubstituted = 0; // true hanzi aligned with another character
    std::size_t nHanziDropped = 0;
    std::size_t nLetters = 0; // ASCII letters
    std::size_t nLettersWrong = 0;
    std::size_t nLettersFullWidth = 0; // of the wrong ones, read as the full-width form of the same letter
    std::size_t nLettersDropped = 0;
    std::size_t nDigits = 0;      // ASCII digits
    std::size_t nDigitsWrong = 0; // read wrong or dropped
    std::size_t nSigns = 0;       // ASCII signs: / . - _ : and the like
    std::size_t nSignsWrong = 0;
    std::size_t nMarks = 0; // every other character: the marks of Chinese print, symbols
    std::size_t nMarksWrong = 0;

    void Add(const TextScore& other);
};

// The code points of UTF-8 text, whitespace left out (ASCII whitespace, U+00A0, U+2028,
// U+2029 and the ideographic space U+3000); a malformed byte counts as one U+FFFD.
std::vector<char32_t> TextCodes(std::string_view strUtf8);

bool IsHanziCode(char32_t u);

// The score of the read text against the true one. With pEdits, every edit of the alignment
// is counted there as "true>read" (an empty side for a character dropped or added).
TextScore ScoreText(const std::vector<char32_t>& truth, const std::vector<char32_t>& read,
                    std::map<std::string, std::size_t>* pEdits = nullptr);

std::string Utf8(char32_t u);
