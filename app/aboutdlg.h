// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The About box: the program's name and version, and the recognition model loaded: how many
// characters of each set it knows and the fonts it was trained on.

#include <QDialog>
#include <QString>

class COcrEngine;

// What the About box says about a model.
struct CModelSummary
{
    bool bLoaded = false;
    int nPrototypes = 0;
    int nSimplified = 0;  // prototypes whose flags have the simplified bit
    int nTraditional = 0; // ... the traditional bit (a prototype may count in both)
    QString strFonts;     // "Fonts" of "model.txt" beside the model; empty when not known
};

// Counts the engine's prototypes by their flags and reads "model.txt" in strModelDir.
CModelSummary SummarizeModel(const COcrEngine& engine, const QString& strModelDir);

// The value of strKey in "key: value" lines (the key matched without case); empty when the
// file is missing, unreadable or has no such line.
QString ReadModelInfo(const QString& strPath, const QString& strKey);

class CAboutDlg : public QDialog
{
    Q_OBJECT
public:
    CAboutDlg(const CModelSummary& model, QWidget* pParent = nullptr);
};
