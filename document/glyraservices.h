#pragma once
// What the document and the image pane need of the application object: the recognition
// engine and the recent-image list. The application implements this, so that document/ and
// imageview/ never include app/.

class CharacterShares;
class COcrEngine;
class CRecentFileList;

class IGlyraServices
{
public:
    // The engine held for the whole run.
    virtual COcrEngine& GetEngine() = 0;
    // The recent-image list; null until start-up has created it.
    virtual CRecentFileList* GetRecentImageList() = 0;
    // How common each hanzi is, which reading a page weighs beside the ink; null when the
    // model came without it.
    virtual const CharacterShares* GetCharacterShares() { return nullptr; }
    // The engine of the model for black-and-white scans, which reads 1-bit pages; null when
    // the model came without it. A click is always ranked by GetEngine's.
    virtual COcrEngine* GetBilevelEngine() { return nullptr; }
    // The engine of its model of thin strokes, which reads 1-bit pages whose strokes are thin;
    // null when there is none.
    virtual COcrEngine* GetThinEngine() { return nullptr; }

protected:
    ~IGlyraServices() = default;
};

// The running application's services, or null when the application object offers none
// (outside its life, or in a test that runs without one).
IGlyraServices* GetGlyraServices();
