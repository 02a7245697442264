// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Qt side of the page image: conversion to a QImage for drawing, and the clipboard test.

#include <QImage>

class CDib;

// The image as a QImage with the colour table of its palette (indexed depths), or a null
// QImage when it is empty or its depth and encoding cannot be drawn. Bytes the pixel block
// does not hold are drawn as 0.
QImage DibToQImage(const CDib& dib);

// True when the clipboard offers an image that CDib::PasteFromClipboard can take. The answer
// is kept until the clipboard reports new contents.
bool ClipboardHoldsImage();
