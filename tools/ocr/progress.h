// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Progress of a long run on standard error: pages done and total, pages per second and the
// time left, redrawn on one line, only when standard error is a terminal.

#include <chrono>
#include <cstdio>
#include <string>

class CProgress
{
public:
    // Shown when bWanted, more than one page is read and standard error is a terminal.
    CProgress(int nTotal, bool bWanted);

    // A page is done.
    void Step();

    // Writes a message on a line of its own, the progress line drawn again below it.
    void Message(const std::string& strText);

    // Ends the progress line.
    void Finish();

    bool Shown() const { return m_bShown; }

private:
    void Draw();
    void Clear();

    int m_nTotal;
    int m_nDone = 0;
    bool m_bShown;
    bool m_bDrawn = false;
    std::chrono::steady_clock::time_point m_start;
    std::chrono::steady_clock::time_point m_lastDraw;
};

// The text of the progress line: "12/100 pages, 3.4 pages/s, 0:26 left".
std::string ProgressText(int nDone, int nTotal, double dSeconds);
