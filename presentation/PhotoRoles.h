// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// The item roles through which the photo list hands its rows to the views. No widgets here,
// so models in the core can use it too.
#include "records/CachedPhoto.h"

#include <QMetaType>

namespace pictarn {

enum PhotoRoles {
    // The row's photo as a CachedPhotoPtr; an empty QVariant (or pointer) when there is none.
    PhotoRole = Qt::UserRole + 1,
};

} // namespace pictarn

Q_DECLARE_METATYPE(pictarn::CachedPhotoPtr)
