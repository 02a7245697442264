#include "reading/readpage.h"

#include "reading/modelset.h"

LayoutOutcome ReadPage(CModelSet& models, CDib& dib, const GreyLevels& greyLevels, const LayoutBlock* pBlock,
                       const LayoutOptions& options, std::uint16_t wMask, PageReading& page, unsigned rules)
{
    page.readings.clear();
    page.outcome = FindPageLayout(dib, greyLevels, pBlock, options, page.layout);
    if (page.outcome != LayoutOutcome::Ready || page.layout.cells.empty())
        return page.outcome;
    const PageEngines engines =
        (rules & kReadingBilevelModel) ? models.ForPage(dib) : PageEngines{&models.GetMain(), nullptr};
    ReadCells(*engines.pPage, dib, greyLevels, page.layout, wMask, page.readings, rules, models.GetShares(),
              engines.pThin, models.GetWords());
    return page.outcome;
}

std::uint16_t CellCharacter(const CellReading& reading)
{
    return reading.Ranked() && reading.nearest.candidates[0].code != 0 ? reading.nearest.candidates[0].code
                                                                       : kUnreadCell;
}

PageBreak CellBreak(const LayoutCell& cell, const CellReading& reading)
{
    switch (cell.afterBreak)
    {
    case LayoutBreak::None: break;
    case LayoutBreak::Line: return PageBreak::Line;
    case LayoutBreak::Paragraph: return PageBreak::Paragraph;
    }
    return reading.bSpaceAfter ? PageBreak::Space : PageBreak::None;
}

void AppendUtf8(std::string& out, std::uint32_t nCode)
{
    // A lone surrogate is no character of its own.
    if (nCode >= 0xD800 && nCode <= 0xDFFF)
        nCode = kUnreadCell;
    if (nCode < 0x80)
    {
        out += static_cast<char>(nCode);
    }
    else if (nCode < 0x800)
    {
        out += static_cast<char>(0xC0 | nCode >> 6);
        out += static_cast<char>(0x80 | (nCode & 0x3F));
    }
    else
    {
        out += static_cast<char>(0xE0 | nCode >> 12);
        out += static_cast<char>(0x80 | (nCode >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (nCode & 0x3F));
    }
}

std::string PageText(const PageReading& page)
{
    std::string out;
    for (std::size_t i = 0; i < page.readings.size() && i < page.layout.cells.size(); ++i)
    {
        AppendUtf8(out, CellCharacter(page.readings[i]));
        switch (CellBreak(page.layout.cells[i], page.readings[i]))
        {
        case PageBreak::None: break;
        case PageBreak::Space: out += ' '; break;
        case PageBreak::Line: out += '\n'; break;
        case PageBreak::Paragraph: out += "\n\n"; break;
        }
    }
    out += '\n';
    return out;
}
