// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the document and the image pane need of the application object: the recognition
// engine and the recent-image list. The application implements this, so that document/ and
// imageview/ never include app/.

#include "reading/modelset.h"

class CRecentFileList;

class IGlyraServices
{
public:
    // The models held for the whole run: the main engine, which ranks a click, and what
    // reading a page needs beside it.
    virtual CModelSet& GetModels() = 0;
    // The main engine.
    COcrEngine& GetEngine() { return GetModels().GetMain(); }
    // The recent-image list; null until start-up has created it.
    virtual CRecentFileList* GetRecentImageList() = 0;

protected:
    ~IGlyraServices() = default;
};

// The running application's services, or null when the application object offers none
// (outside its life, or in a test that runs without one).
IGlyraServices* GetGlyraServices();
