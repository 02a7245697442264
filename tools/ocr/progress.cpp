// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/ocr/progress.h"

#include <unistd.h>

// Counts finished pages and keeps one terminal line up to date. Step counts even when nothing is
// shown; Draw and Clear track in m_bDrawn whether the line is on screen, so Message can wipe it,
// print and redraw it. No lock guards this state, so callers on several threads must take turns.
CProgress::CProgress(int nTotal, bool bWanted)
    : m_nTotal(nTotal), m_bShown(bWanted && nTotal > 1 && ::isatty(STDERR_FILENO) == 1),
      m_start(std::chrono::steady_clock::now()), m_lastDraw(m_start)
{
    if (m_bShown)
        Draw();
}

void CProgress::Step()
{
    ++m_nDone;
    if (!m_bShown)
        return;
    // A few redraws a second at most: a terminal that scrolls slowly must not slow the run.
    const auto now = std::chrono::steady_clock::now();
    // The last page is drawn whatever the interval, so the line ends on the full count.
    if (m_nDone == m_nTotal || now - m_lastDraw >= std::chrono::milliseconds(200))
        Draw();
}

void CProgress::Message(const std::string& strText)
{
    if (strText.empty())
        return;
    Clear();
    std::fputs(strText.c_str(), stderr);
    if (m_bShown)
        Draw();
    std::fflush(stderr);
}

void CProgress::Finish()
{
    // Clearing m_bDrawn below keeps a second call from printing another line.
    if (m_bShown && m_bDrawn)
    {
        Draw();
        std::fputc('\n', stderr);
        std::fflush(stderr);
    }
    m_bDrawn = false;
}

void CProgress::Draw()
{
    const auto now = std::chrono::steady_clock::now();
    m_lastDraw = now;
    const double dSeconds = std::chrono::duration<double>(now - m_start).count();
    // Returns to the first column and erases the line, so a shorter text leaves no remains.
    std::fprintf(stderr, "\r\033[Kglyra-ocr: %s", ProgressText(m_nDone, m_nTotal, dSeconds).c_str());
    std::fflush(stderr);
    m_bDrawn = true;
}

void CProgress::Clear()
{
    if (m_bDrawn)
        std::fputs("\r\033[K", stderr);
    m_bDrawn = false;
}

std::string ProgressText(int nDone, int nTotal, double dSeconds)
{
    std::string strText = std::to_string(nDone) + "/" + std::to_string(nTotal) + " pages";
    if (nDone > 0 && dSeconds > 0.0)
    {
        const double dRate = nDone / dSeconds;
        char szRate[32];
        std::snprintf(szRate, sizeof szRate, ", %.1f pages/s", dRate);
        strText += szRate;
        // Adding 0.5 rounds to whole seconds: 12 of 100 pages in 3.5 s leave 88 / 3.43 = 25.7,
        // shown as 0:26.
        const long nLeft = static_cast<long>((nTotal - nDone) / dRate + 0.5);
        char szLeft[32];
        std::snprintf(szLeft, sizeof szLeft, ", %ld:%02ld left", nLeft / 60, nLeft % 60);
        strText += szLeft;
    }
    return strText;
}
