// SPDX-License-Identifier: GPL-3.0-or-later

#include "records/Log.h"

Q_LOGGING_CATEGORY(lcPictarn, "pictarn")
