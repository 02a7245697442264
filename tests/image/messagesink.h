// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Records the image core's messages for the length of a test.

#include "image/dib.h"

#include <string>
#include <vector>

// Swaps in a sink that appends to a list and puts the previous one back on destruction. Recorders
// may therefore nest, the innermost receiving the messages, but must end in reverse order. Copying
// is barred because the sink captures this.
class CMessageRecorder
{
public:
    CMessageRecorder()
    {
        m_previous = SetDibMessageSink([this](const std::string& strText) { m_messages.push_back(strText); });
    }
    ~CMessageRecorder() { SetDibMessageSink(std::move(m_previous)); }
    CMessageRecorder(const CMessageRecorder&) = delete;
    CMessageRecorder& operator=(const CMessageRecorder&) = delete;

    const std::vector<std::string>& Messages() const { return m_messages; }
    void Reset() { m_messages.clear(); }

private:
    DibMessageSink m_previous;
    std::vector<std::string> m_messages;
};
