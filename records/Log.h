// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QLoggingCategory>

// The program's fixed diagnostic lines all go through this category ("pictarn").
Q_DECLARE_LOGGING_CATEGORY(lcPictarn)
