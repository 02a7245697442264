// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Where a recognition shows its ranking: the ten result controls of the main window and their
// distance tooltips. The main frame implements this; the image pane finds it as the
// application's main window, so that imageview/ never includes frame/.

#include <cstdint>

class IResultDisplay
{
public:
    // Shows the character wCode (a UTF-16 code unit, 0 = empty) in result control nIndex 0 … 9.
    virtual void SetResultCode(int nIndex, std::uint16_t wCode) = 0;
    // Sets the tooltip of result control nIndex to the distance text of fSquaredDistance.
    // An index without a control does nothing.
    virtual void SetResultTip(int nIndex, float fSquaredDistance) = 0;
    // Empties the tooltip of result control nIndex, for a control the ranking left empty (it
    // ranked fewer than ten candidates). An index without a control does nothing.
    virtual void ClearResultTip(int nIndex) { (void)nIndex; }

protected:
    ~IResultDisplay() = default;
};
