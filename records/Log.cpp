#include "records/Log.h"

Q_LOGGING_CATEGORY(lcPictarn, "pictarn")
