// SPDX-License-Identifier: GPL-3.0-or-later
#include "document/glyraservices.h"

#include "framework/winapp.h"

// Reaches the services by a run-time cast, which passes null through.
IGlyraServices* GetGlyraServices()
{
    return dynamic_cast<IGlyraServices*>(AfxGetApp());
}
