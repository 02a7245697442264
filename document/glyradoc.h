#pragma once
// The document: the rich text of the text pane, read and written as RTF. The page image,
// its grey levels, its path and the image commands join it here; both panes are its views.

#include "framework/richeditdoc.h"

class CGlyraView;

class CGlyraDoc : public CRichEditDoc
{
public:
    CGlyraDoc();
    ~CGlyraDoc() override;

    // Reads the RTF file. A file that cannot be opened reports "Command failed."; data that
    // is not RTF reports why; in both cases the old text stays. A damaged file opens with
    // the text that could be read, after a warning, as an untitled document, so that saving
    // cannot overwrite the original with less.
    bool OnOpenDocument(const QString& strPathName) override;
    // Writes the rich text as RTF through a temporary file; a failure reports why and leaves
    // the old file whole.
    bool OnSaveDocument(const QString& strPathName) override;

    // The first view that is a text pane, or null.
    CGlyraView* GetTextView() const;
};
