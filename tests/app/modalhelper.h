// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Answers the next modal window of a kind from inside its event loop: the test's function
// runs once that window is the active modal one.

#include <QApplication>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <functional>

template <class TWindow>
void OnNextModal(std::function<void(TWindow*)> act, int nTimeoutMs = 10000)
{
    auto* pTimer = new QTimer(qApp);
    auto nWaited = std::make_shared<int>(0);
    QObject::connect(pTimer, &QTimer::timeout, pTimer, [pTimer, act, nWaited, nTimeoutMs] {
        *nWaited += pTimer->interval();
        auto* pWindow = qobject_cast<TWindow*>(QApplication::activeModalWidget());
        if (pWindow == nullptr || !pWindow->isVisible())
        {
            if (*nWaited > nTimeoutMs)
            {
                // Nobody came: close whatever is modal so the test fails instead of hanging.
                pTimer->deleteLater();
                pTimer->stop();
                if (QWidget* pModal = QApplication::activeModalWidget())
                    pModal->close();
            }
            return;
        }
        pTimer->stop();
        pTimer->deleteLater();
        act(pWindow);
    });
    pTimer->start(20);
}
